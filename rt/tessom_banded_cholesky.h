#ifndef TESSOM_BANDED_CHOLESKY_H
#define TESSOM_BANDED_CHOLESKY_H

// Cholesky factorisation and solve of a symmetric banded matrix, for the
// least-squares normal equations of the B-spline fit.
//
// A band of Width entries per row stores the upper band of a symmetric
// RowCount x RowCount matrix A: entry m of row r is A[r][r + m] (entry 0 the
// diagonal); entries past the last column must be zero. After factoring it
// holds U with A = transpose(U) U: entry m of row r is U[r][r + m], except
// that the diagonal entry holds 1 / U[r][r].
//
// A pivot not above BandedPivotLimit (a control point that no sample
// constrains, or a NaN) is skipped: its row is cleared, so that it feeds
// nothing into later rows, and its unknown takes the value of the next one
// (the last one keeps its forward value). The result is finite whenever
// the right-hand side is, even when every pivot is skipped.

#include "rt/tessom_types.h"

extern const real32 BandedPivotLimit;  // 1e-5

// Factors Band (RowCount x Width reals) in place. Width is 1 or more.
void FactorBandedCholesky(int32 Width, int32 RowCount, real32 *Band);
// Solves A X = Values for the factored Band, column by column, in place:
// Values holds RowCount rows of ColumnCount reals.
void SolveBandedCholesky(int32 Width, int32 RowCount, const real32 *Band, int32 ColumnCount, real32 *Values);

#endif
