#include "rt/tessom_types.h"
