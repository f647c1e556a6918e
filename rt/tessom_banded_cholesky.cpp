// Banded Cholesky factorisation A = transpose(U) U, stored with the
// reciprocal of each diagonal so that the solves multiply instead of divide.

#include "rt/tessom_banded_cholesky.h"

#include "rt/tessom_math.h"

const real32 BandedPivotLimit = 1e-5f;

// Serves both phases: factoring tests the raw pivot, solving tests the stored diagonal, where the
// 0 of a cleared row fails. Written as "greater than" so that NaN fails too.
static bool32 PivotIsUsable(real32 ReciprocalOrPivot)
{
    return ReciprocalOrPivot > BandedPivotLimit;
}

void FactorBandedCholesky(int32 Width, int32 RowCount, real32 *Band)
{
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        real32 *Entries = Band + Row * Width;
        // Only the Width - 1 rows above can reach into this row; row 1 of a band of width 4 has
        // just one.
        int32 Above = Row < Width - 1 ? Row : Width - 1;
        for (int32 I = 1; I <= Above; ++I)
        {
            const real32 *Earlier = Band + (Row - I) * Width;
            for (int32 M = 0; M < Width - I; ++M)
            {
                // Earlier is already factored, so this subtracts U[Row - I][Row] times U[Row -
                // I][Row + M].
                Entries[M] -= Earlier[I] * Earlier[I + M];
            }
        }
        real32 Pivot = Entries[0];
        if (!PivotIsUsable(Pivot))
        {
            for (int32 M = 0; M < Width; ++M)
            {
                Entries[M] = 0.0f;
            }
            continue;
        }
        real32 Reciprocal = 1.0f / ScalarSqrt(Pivot);
        Entries[0] = Reciprocal;
        for (int32 M = 1; M < Width; ++M)
        {
            Entries[M] *= Reciprocal;
        }
    }
}

// The forward pass solves transpose(U) Y = B and the backward pass U X = Y, both overwriting X.
// Stride steps from row to row within one column of interleaved values.
static void SolveColumn(int32 Width, int32 RowCount, const real32 *Band, int32 Stride, real32 *X)
{
    for (int32 Row = 0; Row < RowCount; ++Row)
    {
        const real32 *Entries = Band + Row * Width;
        if (!PivotIsUsable(Entries[0]))
        {
            continue;
        }
        int32 Above = Row < Width - 1 ? Row : Width - 1;
        real32 Value = X[Row * Stride];
        for (int32 I = 1; I <= Above; ++I)
        {
            Value -= Band[(Row - I) * Width + I] * X[(Row - I) * Stride];
        }
        X[Row * Stride] = Value * Entries[0];
    }
    for (int32 Row = RowCount - 1; Row >= 0; --Row)
    {
        const real32 *Entries = Band + Row * Width;
        if (!PivotIsUsable(Entries[0]))
        {
            if (Row + 1 < RowCount)
            {
                // Running backwards, the next row already holds its final value, so a run of
                // skipped rows takes the same one.
                X[Row * Stride] = X[(Row + 1) * Stride];
            }
            continue;
        }
        // Stops at the last row: with 10 rows and width 4, row 8 has only entry 1 beside its
        // diagonal.
        int32 Below = RowCount - Row < Width ? RowCount - Row : Width;
        real32 Value = X[Row * Stride];
        for (int32 M = 1; M < Below; ++M)
        {
            Value -= Entries[M] * X[(Row + M) * Stride];
        }
        X[Row * Stride] = Value * Entries[0];
    }
}

void SolveBandedCholesky(int32 Width, int32 RowCount, const real32 *Band, int32 ColumnCount, real32 *Values)
{
    for (int32 Column = 0; Column < ColumnCount; ++Column)
    {
        SolveColumn(Width, RowCount, Band, ColumnCount, Values + Column);
    }
}
