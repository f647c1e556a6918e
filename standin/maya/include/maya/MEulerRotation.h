#ifndef MAYA_MEULERROTATION_H
#define MAYA_MEULERROTATION_H

// Three rotation angles in radians and the order in which they apply:
// kXYZ rotates about x first, then y, then z.

#include <maya/MMatrix.h>

class MEulerRotation
{
public:
    enum RotationOrder
    {
        kXYZ = 0,
        kYZX,
        kZXY,
        kXZY,
        kYXZ,
        kZYX
    };

    MEulerRotation() : x(0), y(0), z(0), order(kXYZ) {}
    MEulerRotation(double X, double Y, double Z, RotationOrder Order = kXYZ) : x(X), y(Y), z(Z), order(Order) {}

    MMatrix asMatrix() const;
    bool operator==(const MEulerRotation &Other) const
    {
        return x == Other.x && y == Other.y && z == Other.z && order == Other.order;
    }

    double x, y, z;
    RotationOrder order;
};

#endif
