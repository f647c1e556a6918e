#ifndef MAYA_MMATRIX_H
#define MAYA_MMATRIX_H

// A 4x4 matrix of doubles for row vectors: a point p maps to p * M, the
// translation is the fourth row, and A * B applies A first.

class MMatrix
{
public:
    MMatrix();
    explicit MMatrix(const double Values[4][4]);

    double operator()(unsigned Row, unsigned Column) const { return Elements[Row & 3][Column & 3]; }
    double &operator()(unsigned Row, unsigned Column) { return Elements[Row & 3][Column & 3]; }
    const double *operator[](unsigned Row) const { return Elements[Row & 3]; }
    double *operator[](unsigned Row) { return Elements[Row & 3]; }

    MMatrix operator*(const MMatrix &Right) const;
    MMatrix &operator*=(const MMatrix &Right);
    bool operator==(const MMatrix &Other) const;
    bool operator!=(const MMatrix &Other) const { return !(*this == Other); }

    // The inverse; a singular matrix gives the identity.
    MMatrix inverse() const;
    MMatrix transpose() const;
    double det4x4() const;
    bool isEquivalent(const MMatrix &Other, double Tolerance = 1e-10) const;
    void setToIdentity();

    static const MMatrix identity;

    double Elements[4][4];
};

#endif
