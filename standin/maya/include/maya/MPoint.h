#ifndef MAYA_MPOINT_H
#define MAYA_MPOINT_H

#include <maya/MMatrix.h>
#include <maya/MVector.h>

// A homogeneous point (w is 1 for ordinary points).
class MPoint
{
public:
    MPoint() : x(0), y(0), z(0), w(1) {}
    MPoint(double X, double Y, double Z = 0, double W = 1) : x(X), y(Y), z(Z), w(W) {}
    MPoint(const MVector &Vector) : x(Vector.x), y(Vector.y), z(Vector.z), w(1) {}

    // The point carried by the matrix (row vector times matrix).
    MPoint operator*(const MMatrix &Matrix) const;
    MPoint &operator*=(const MMatrix &Matrix) { return *this = *this * Matrix; }
    MPoint operator+(const MVector &Vector) const { return MPoint(x + Vector.x, y + Vector.y, z + Vector.z, w); }
    MVector operator-(const MPoint &Other) const { return MVector(x - Other.x, y - Other.y, z - Other.z); }
    bool operator==(const MPoint &Other) const { return x == Other.x && y == Other.y && z == Other.z && w == Other.w; }
    bool isEquivalent(const MPoint &Other, double Tolerance = 1e-10) const;
    // Divides x, y and z by w (w becomes 1); w of 0 leaves the point as is.
    MPoint &cartesianize();

    double x, y, z, w;
};

#endif
