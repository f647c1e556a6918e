#ifndef TESSOM_TESTS_FILE_SETTINGS_EDITS_H
#define TESSOM_TESTS_FILE_SETTINGS_EDITS_H

// Edits of a settings item the way a user (or a damaged file) makes them,
// for the exporter core's tests.

#include "export/tessom_settings_tree.h"

#include <gtest/gtest.h>

// Selects the combo's choice of that id; 0 selects nothing.
inline void SelectChoice(SettingsTreeItem *Item, uint32 ComboId, uint32 ChoiceId)
{
    RequesterProperty *Combo = FindSetting(Item, ComboId);
    ASSERT_NE(nullptr, Combo);
    SetComboSelection(Combo, ChoiceId ? FindSubRequester(Combo->Combo.Choices, ChoiceId) : nullptr);
}

// Puts the slider at Position, in its range or not.
inline void SetSliderPosition(SettingsTreeItem *Item, uint32 Id, int32 Position)
{
    RequesterProperty *Slider = FindSetting(Item, Id);
    ASSERT_NE(nullptr, Slider);
    Slider->Slider.Position = Position;
}

#endif
