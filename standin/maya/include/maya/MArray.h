#ifndef MAYA_MARRAY_H
#define MAYA_MARRAY_H

// The one array template behind MIntArray, MDoubleArray, MStringArray and the
// other array classes. Element access is checked: an index outside the array
// stops the process with a message instead of reading foreign memory.

#include <vector>

void MArrayIndexFailure(unsigned Index, unsigned Length);

template <typename T> class MArray
{
public:
    MArray() {}
    MArray(unsigned Count, const T &Initial) : Items(Count, Initial) {}
    MArray(const T *Source, unsigned Count) : Items(Source, Source + Count) {}

    unsigned length() const { return (unsigned)Items.size(); }
    const T &operator[](unsigned Index) const { Check(Index); return Items[Index]; }
    T &operator[](unsigned Index) { Check(Index); return Items[Index]; }
    void append(const T &Element) { Items.push_back(Element); }
    void insert(const T &Element, unsigned Index)
    {
        if (Index > Items.size())
            MArrayIndexFailure(Index, length());
        Items.insert(Items.begin() + Index, Element);
    }
    void remove(unsigned Index) { Check(Index); Items.erase(Items.begin() + Index); }
    void set(const T &Element, unsigned Index) { Check(Index); Items[Index] = Element; }
    void setLength(unsigned Length) { Items.resize(Length); }
    void clear() { Items.clear(); }

    // Stand-in extension: the elements as a vector (host code and tests).
    const std::vector<T> &items() const { return Items; }

private:
    void Check(unsigned Index) const
    {
        if (Index >= Items.size())
            MArrayIndexFailure(Index, length());
    }
    std::vector<T> Items;
};

#endif
