#ifndef MAYA_MCOLOR_H
#define MAYA_MCOLOR_H

// A colour of four floats; alpha is 1 unless given.
class MColor
{
public:
    MColor() : r(0), g(0), b(0), a(1) {}
    MColor(float R, float G, float B, float A = 1) : r(R), g(G), b(B), a(A) {}
    bool operator==(const MColor &Other) const { return r == Other.r && g == Other.g && b == Other.b && a == Other.a; }
    float r, g, b, a;
};

#endif
