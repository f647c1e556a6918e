// Matrices, vectors, points and Euler rotations (row vectors throughout).

#include <maya/MEulerRotation.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include <cmath>
#include <utility>

namespace
{
const double IdentityValues[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Rotation by Angle radians about axis 0, 1 or 2. Taking the other two axes in cyclic order keeps
// the same handedness for all three. For Axis 2 and a quarter turn, A is 0 and B is 1, so the row
// vector (1, 0, 0) becomes (0, 1, 0).
MMatrix AxisRotation(int Axis, double Angle)
{
    MMatrix Result;
    double C = std::cos(Angle), S = std::sin(Angle);
    int A = (Axis + 1) % 3, B = (Axis + 2) % 3;
    Result[A][A] = C;
    Result[A][B] = S;
    Result[B][A] = -S;
    Result[B][B] = C;
    return Result;
}

// Moves the row with the largest entry in Column (from Column down) up to
// Column; false when the column is all zero there. Sign flips with a swap.
template <int Width> bool Pivot(double (&A)[4][Width], int Column, double &Sign)
{
    // On equal magnitudes the upper row stays, so no needless swap is made. Picking the largest
    // entry keeps the later division from magnifying rounding errors.
    int Best = Column;
    for (int Row = Column + 1; Row < 4; ++Row)
        if (std::fabs(A[Row][Column]) > std::fabs(A[Best][Column]))
            Best = Row;
    if (A[Best][Column] == 0)
        return false;
    if (Best != Column)
    {
        // Swaps the full width, so in inverse() the right half of the row moves along with the
        // left.
        for (int K = 0; K < Width; ++K)
            std::swap(A[Column][K], A[Best][K]);
        Sign = -Sign;
    }
    return true;
}
}  // namespace

// IdentityValues is constant-initialised, so it is already filled when this object is built during
// static initialisation.
const MMatrix MMatrix::identity;

MMatrix::MMatrix()
{
    setToIdentity();
}

MMatrix::MMatrix(const double Values[4][4])
{
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            Elements[Row][Column] = Values[Row][Column];
}

// Goes through the constructor that takes values; the default constructor calls this method, so
// using that one here would recurse without end.
void MMatrix::setToIdentity()
{
    *this = MMatrix(IdentityValues);
}

// With row vectors, v * (A * B) equals (v * A) * B, so the left matrix applies first.
MMatrix MMatrix::operator*(const MMatrix &Right) const
{
    MMatrix Result;
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
        {
            double Sum = 0;
            for (int K = 0; K < 4; ++K)
                Sum += Elements[Row][K] * Right.Elements[K][Column];
            Result.Elements[Row][Column] = Sum;
        }
    return Result;
}

MMatrix &MMatrix::operator*=(const MMatrix &Right)
{
    // The product is built in a separate matrix before the assignment, so M *= M reads unchanged
    // elements.
    return *this = *this * Right;
}

bool MMatrix::operator==(const MMatrix &Other) const
{
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            if (Elements[Row][Column] != Other.Elements[Row][Column])
                return false;
    return true;
}

bool MMatrix::isEquivalent(const MMatrix &Other, double Tolerance) const
{
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            if (std::fabs(Elements[Row][Column] - Other.Elements[Row][Column]) > Tolerance)
                return false;
    return true;
}

MMatrix MMatrix::transpose() const
{
    MMatrix Result;
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            Result.Elements[Row][Column] = Elements[Column][Row];
    return Result;
}

// Returns the identity when a column has no nonzero pivot, with no status to tell that apart from
// a real result.
MMatrix MMatrix::inverse() const
{
    // Gauss-Jordan elimination with partial pivoting.
    double A[4][8];
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
        {
            // The left half holds this matrix and the right half the identity. The row steps that
            // turn the left into the identity turn the right into the inverse.
            A[Row][Column] = Elements[Row][Column];
            A[Row][Column + 4] = Row == Column ? 1 : 0;
        }
    // Needed just as an argument for Pivot; row swaps do not affect how the inverse is read out.
    double Sign = 1;
    for (int Column = 0; Column < 4; ++Column)
    {
        if (!Pivot(A, Column, Sign))
            return MMatrix();
        double Scale = 1 / A[Column][Column];
        for (int K = 0; K < 8; ++K)
            A[Column][K] *= Scale;
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // afterwards.
        for (int Row = 0; Row < 4; ++Row)
            if (Row != Column && A[Row][Column] != 0)
            {
                // Copied first, because the loop overwrites A[Row][Column] when K reaches Column.
                double Factor = A[Row][Column];
                for (int K = 0; K < 8; ++K)
                    A[Row][K] -= Factor * A[Column][K];
            }
    }
    MMatrix Result;
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            Result.Elements[Row][Column] = A[Row][Column + 4];
    return Result;
}

// Reduces a copy to upper triangular form and multiplies the pivots.
double MMatrix::det4x4() const
{
    double A[4][4];
    for (int Row = 0; Row < 4; ++Row)
        for (int Column = 0; Column < 4; ++Column)
            A[Row][Column] = Elements[Row][Column];
    double Determinant = 1;
    for (int Column = 0; Column < 4; ++Column)
    {
        // The running product is passed as Sign, so each row swap negates it. The identity with
        // its first two rows swapped needs one swap and has pivots of 1, giving -1.
        if (!Pivot(A, Column, Determinant))
            return 0;
        Determinant *= A[Column][Column];
        for (int Row = Column + 1; Row < 4; ++Row)
        {
            double Factor = A[Row][Column] / A[Column][Column];
            for (int K = Column; K < 4; ++K)
                A[Row][K] -= Factor * A[Column][K];
        }
    }
    return Determinant;
}

// Cross product: (1, 0, 0) ^ (0, 1, 0) gives (0, 0, 1), and swapping the operands negates the
// result.
MVector MVector::operator^(const MVector &Other) const
{
    return MVector(y * Other.z - z * Other.y, z * Other.x - x * Other.z, x * Other.y - y * Other.x);
}

// Uses just the upper 3x3 part, so the translation in row 3 does not move a vector, unlike a
// point.
MVector MVector::operator*(const MMatrix &Matrix) const
{
    return MVector(x * Matrix[0][0] + y * Matrix[1][0] + z * Matrix[2][0],
                   x * Matrix[0][1] + y * Matrix[1][1] + z * Matrix[2][1],
                   x * Matrix[0][2] + y * Matrix[1][2] + z * Matrix[2][2]);
}

double MVector::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

MVector MVector::normal() const
{
    double Length = length();
    // A zero vector comes back unchanged, which avoids dividing by zero.
    return Length > 0 ? *this * (1 / Length) : *this;
}

// Applies the full 4x4 matrix and does not divide by w. With (10, 0, 0, 1) as row 3 of an
// otherwise identity matrix, (1, 2, 3, 1) becomes (11, 2, 3, 1).
MPoint MPoint::operator*(const MMatrix &Matrix) const
{
    double In[4] = {x, y, z, w}, Out[4];
    for (int Column = 0; Column < 4; ++Column)
        Out[Column] = In[0] * Matrix[0][Column] + In[1] * Matrix[1][Column] + In[2] * Matrix[2][Column] +
                      In[3] * Matrix[3][Column];
    return MPoint(Out[0], Out[1], Out[2], Out[3]);
}

// Compares w like the other components, so (2, 4, 6, 2) and (1, 2, 3, 1) differ under a small
// tolerance until both are cartesianized.
bool MPoint::isEquivalent(const MPoint &Other, double Tolerance) const
{
    return std::fabs(x - Other.x) <= Tolerance && std::fabs(y - Other.y) <= Tolerance &&
           std::fabs(z - Other.z) <= Tolerance && std::fabs(w - Other.w) <= Tolerance;
}

MPoint &MPoint::cartesianize()
{
    // A point with w of 0 is left alone, as it has no finite position. Otherwise (2, 4, 6, 2)
    // becomes (1, 2, 3, 1).
    if (w != 0)
    {
        x /= w, y /= w, z /= w;
        w = 1;
    }
    return *this;
}

MMatrix MEulerRotation::asMatrix() const
{
    // The three axis rotations in the order they apply; for row vectors the
    // first applied stands leftmost.
    static const int Orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    const double Angles[3] = {x, y, z};
    // An order outside the enum's range falls back to kXYZ, which keeps the index inside the
    // table. The rows must stay in enum order: row 1, for example, turns about y, then z, then x.
    const int *Order = Orders[order >= kXYZ && order <= kZYX ? order : kXYZ];
    return AxisRotation(Order[0], Angles[Order[0]]) * AxisRotation(Order[1], Angles[Order[1]]) *
           AxisRotation(Order[2], Angles[Order[2]]);
}
