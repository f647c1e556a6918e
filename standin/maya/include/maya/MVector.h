/*
 * Holds three doubles as a direction or offset, with arithmetic that returns new values and leaves
 * the operands unchanged.
 */
#ifndef MAYA_MVECTOR_H
#define MAYA_MVECTOR_H

#include <maya/MMatrix.h>

class MVector
{
public:
    MVector() : x(0), y(0), z(0) {}
    MVector(double X, double Y, double Z = 0) : x(X), y(Y), z(Z) {}
    // Reads exactly three doubles; the parameter is really a pointer, so the compiler does not
    // check the array's size.
    explicit MVector(const double Values[3]) : x(Values[0]), y(Values[1]), z(Values[2]) {}

    MVector operator+(const MVector &Other) const { return MVector(x + Other.x, y + Other.y, z + Other.z); }
    MVector operator-(const MVector &Other) const { return MVector(x - Other.x, y - Other.y, z - Other.z); }
    MVector operator*(double Scale) const { return MVector(x * Scale, y * Scale, z * Scale); }
    // Dot product: (1, 2, 3) * (4, 5, 6) gives 4 + 10 + 18 = 32.
    double operator*(const MVector &Other) const { return x * Other.x + y * Other.y + z * Other.z; }
    MVector operator^(const MVector &Other) const;
    // Direction through the matrix's upper 3x3 (row vector).
    MVector operator*(const MMatrix &Matrix) const;
    // Exact comparison without tolerance, so rounding differences make vectors unequal.
    bool operator==(const MVector &Other) const { return x == Other.x && y == Other.y && z == Other.z; }
    double length() const;
    MVector normal() const;

    double x, y, z;
};

#endif
