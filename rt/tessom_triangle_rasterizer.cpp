// The triangle rasteriser: exact pixel pieces of a triangle in texture
// space, with every vertex attribute interpolated to the pieces' corners.

#include "rt/tessom_triangle_rasterizer.h"

#include "rt/tessom_math.h"
#include "rt/tessom_string.h"

namespace
{

enum
{
    RasterX = 0,
    RasterY = 1,
    ChainCapacity = 4
};

void MakeRasterVertex(RasterVertex &Vertex, int32 Width, int32 Height, const real32 *Position, const real32 *Frame)
{
    real32 *V = Vertex.Values;
    V[RasterX] = (real32)Width * Position[6];
    V[RasterY] = (real32)Height * Position[7];
    V[2] = 0;
    for (int32 Index = 0; Index < 6; ++Index)
    {
        V[3 + Index] = Position[Index];
    }
    for (int32 Index = 0; Index < 9; ++Index)
    {
        V[9 + Index] = Frame[Index];
    }
}

// The pixel column or row of a raster coordinate: the nearest integer to
// Value - 0.5, halves to even (3.7 gives 3, 3.0 gives 2, 4.0 gives 4).
int32 ToPixel(real32 Value)
{
    return RoundToInt32(Value - 0.5f);
}

// Orders the corners top to bottom by v; of corners with equal v the later
// one comes first.
void SortRasterVertices(const real32 *const *Positions, int32 *Order)
{
    auto Above = [Positions](int32 A, int32 B) {
        return Positions[A][7] < Positions[B][7] || (Positions[A][7] == Positions[B][7] && A > B);
    };
    for (int32 Index = 1; Index < 3; ++Index)
    {
        for (int32 Back = Index; Back > 0 && Above(Order[Back], Order[Back - 1]); --Back)
        {
            int32 Swap = Order[Back];
            Order[Back] = Order[Back - 1];
            Order[Back - 1] = Swap;
        }
    }
}

// The change of every real per unit of raster coordinate Along (x or y)
// from From to To; the coordinate itself changes by 1 and the third real by
// nothing.
void RasterEdgeStep(RasterVertex &Step, const RasterVertex &From, const RasterVertex &To, int32 Along)
{
    real32 Inverse = 1.0f / (To.Values[Along] - From.Values[Along]);
    for (int32 Index = 0; Index < RasterVertexRealCount; ++Index)
    {
        Step.Values[Index] = (To.Values[Index] - From.Values[Index]) * Inverse;
    }
    Step.Values[Along] = 1;
    Step.Values[2] = 0;
}

// Per unit of raster y along an edge (x' = dx/dy), and per unit of raster x
// between two points of a row (y' = dy/dx).
void RasterEdgeStepY(RasterVertex &Step, const RasterVertex &From, const RasterVertex &To)
{
    RasterEdgeStep(Step, From, To, RasterY);
}

void RasterEdgeStepX(RasterVertex &Step, const RasterVertex &From, const RasterVertex &To)
{
    RasterEdgeStep(Step, From, To, RasterX);
}

void OffsetVertex(RasterVertex &Result, const RasterVertex &Start, real32 Distance, const RasterVertex &Step)
{
    VectorScaleAdd18(Result.Values, Start.Values, Distance, Step.Values);
}

void Report(const PixelCallback *Callback, int32 Column, int32 Row, const RasterVertex &TopLeft,
            const RasterVertex &TopRight, const RasterVertex &BottomLeft, const RasterVertex &BottomRight)
{
    Callback->Function(Callback->UserData, Column, Row, &TopLeft, &TopRight, &BottomLeft, &BottomRight);
}

// The columns from raster x StartX to EndX of one row: T and Bottom (at
// StartX) move along their steps, one piece per column; both end at EndX.
void RasterSpan(const PixelCallback *Callback, int32 Row, real32 StartX, real32 EndX, RasterVertex &T,
                RasterVertex &Bottom, const RasterVertex &StepT, const RasterVertex &StepBottom)
{
    real32 Width = EndX - StartX;
    if (Width == 0)
    {
        return;
    }
    int32 FirstColumn = ToPixel(StartX);
    int32 LastColumn = ToPixel(EndX);
    RasterVertex RightT, RightBottom;
    if (FirstColumn >= LastColumn)
    {
        OffsetVertex(RightT, T, Width, StepT);
        OffsetVertex(RightBottom, Bottom, Width, StepBottom);
        Report(Callback, FirstColumn, Row, T, RightT, Bottom, RightBottom);
        T = RightT;
        Bottom = RightBottom;
        return;
    }
    real32 FirstWidth = (real32)(FirstColumn + 1) - StartX;
    OffsetVertex(RightT, T, FirstWidth, StepT);
    OffsetVertex(RightBottom, Bottom, FirstWidth, StepBottom);
    Report(Callback, FirstColumn, Row, T, RightT, Bottom, RightBottom);
    for (int32 Column = FirstColumn + 1; Column < LastColumn; ++Column)
    {
        T = RightT;
        Bottom = RightBottom;
        VectorAdd18(RightT.Values, StepT.Values);
        VectorAdd18(RightBottom.Values, StepBottom.Values);
        Report(Callback, Column, Row, T, RightT, Bottom, RightBottom);
    }
    T = RightT;
    Bottom = RightBottom;
    real32 LastWidth = EndX - (real32)LastColumn;
    OffsetVertex(RightT, T, LastWidth, StepT);
    OffsetVertex(RightBottom, Bottom, LastWidth, StepBottom);
    Report(Callback, LastColumn, Row, T, RightT, Bottom, RightBottom);
    T = RightT;
    Bottom = RightBottom;
}

// One side of a row's polygon from its leftmost to its rightmost corner.
struct RasterChain
{
    int32 Count;
    const RasterVertex *Corners[ChainCapacity];
};

void AppendCorner(RasterChain &Chain, const RasterVertex &Corner)
{
    Chain.Corners[Chain.Count++] = &Corner;
}

real32 CornerX(const RasterChain &Chain, int32 Index)
{
    return Chain.Corners[Index]->Values[RasterX];
}

// The part of the triangle in one pixel row: the convex polygon AL, AR, BR,
// BL, where the P pair lies on one of the row's horizontal lines (or is one
// corner) and the Q pair on the other. It is swept in x from its leftmost to
// its rightmost corner; chain T follows the P pair's side and chain B the Q
// pair's, each straight between the corners where it turns.
void RasterRow(const PixelCallback *Callback, int32 Row, const RasterVertex &P1, const RasterVertex &P2,
               const RasterVertex &Q1, const RasterVertex &Q2)
{
    bool PInOrder = P1.Values[RasterX] <= P2.Values[RasterX];
    bool QInOrder = Q1.Values[RasterX] <= Q2.Values[RasterX];
    const RasterVertex &AL = PInOrder ? P1 : P2;
    const RasterVertex &AR = PInOrder ? P2 : P1;
    const RasterVertex &BL = QInOrder ? Q1 : Q2;
    const RasterVertex &BR = QInOrder ? Q2 : Q1;
    RasterChain Top = {0, {}};
    RasterChain Lower = {0, {}};
    bool StartsAtBL = BL.Values[RasterX] <= AL.Values[RasterX];
    bool EndsAtAR = BR.Values[RasterX] <= AR.Values[RasterX];
    if (StartsAtBL)
    {
        AppendCorner(Top, BL);
    }
    AppendCorner(Top, AL);
    AppendCorner(Top, AR);
    if (!EndsAtAR)
    {
        AppendCorner(Top, BR);
    }
    if (!StartsAtBL)
    {
        AppendCorner(Lower, AL);
    }
    AppendCorner(Lower, BL);
    AppendCorner(Lower, BR);
    if (EndsAtAR)
    {
        AppendCorner(Lower, AR);
    }
    RasterVertex T = *Top.Corners[0];
    RasterVertex B = *Lower.Corners[0];
    RasterVertex StepT = {}, StepB = {};
    int32 SideT = 0;
    int32 SideB = 0;
    real32 StartX = CornerX(Top, 0);
    while (SideT + 1 < Top.Count || SideB + 1 < Lower.Count)
    {
        // A finished chain (only possible at the common end) never ends first.
        bool TMoves = SideT + 1 < Top.Count;
        bool BMoves = SideB + 1 < Lower.Count;
        real32 EndT = TMoves ? CornerX(Top, SideT + 1) : CornerX(Top, SideT);
        real32 EndB = BMoves ? CornerX(Lower, SideB + 1) : CornerX(Lower, SideB);
        bool TTurns = TMoves && (!BMoves || EndT <= EndB);
        bool BTurns = BMoves && (!TMoves || EndB <= EndT);
        real32 EndX = TTurns ? EndT : EndB;
        if (TMoves)
        {
            RasterEdgeStepX(StepT, *Top.Corners[SideT], *Top.Corners[SideT + 1]);
        }
        if (BMoves)
        {
            RasterEdgeStepX(StepB, *Lower.Corners[SideB], *Lower.Corners[SideB + 1]);
        }
        RasterSpan(Callback, Row, StartX, EndX, T, B, StepT, StepB);
        if (TTurns)
        {
            T = *Top.Corners[++SideT];
        }
        if (BTurns)
        {
            B = *Lower.Corners[++SideB];
        }
        StartX = EndX;
    }
}

} // namespace

void RasterizeTriangle(int32 Width, int32 Height, const real32 *Position0, const real32 *Frame0,
                       const real32 *Position1, const real32 *Frame1, const real32 *Position2, const real32 *Frame2,
                       const PixelCallback *Callback)
{
    const real32 *Positions[3] = {Position0, Position1, Position2};
    const real32 *Frames[3] = {Frame0, Frame1, Frame2};
    int32 Order[3] = {0, 1, 2};
    SortRasterVertices(Positions, Order);
    RasterVertex Top, Middle, Bottom;
    MakeRasterVertex(Top, Width, Height, Positions[Order[0]], Frames[Order[0]]);
    MakeRasterVertex(Middle, Width, Height, Positions[Order[1]], Frames[Order[1]]);
    MakeRasterVertex(Bottom, Width, Height, Positions[Order[2]], Frames[Order[2]]);
    real32 TopY = Top.Values[RasterY];
    real32 MiddleY = Middle.Values[RasterY];
    int32 TopRow = ToPixel(TopY);
    int32 MiddleRow = ToPixel(MiddleY);
    int32 BottomRow = ToPixel(Bottom.Values[RasterY]);

    RasterVertex Short, Long, S, L, PreviousS, PreviousL;
    RasterEdgeStepY(Short, Top, Middle);
    RasterEdgeStepY(Long, Top, Bottom);
    int32 Row;
    if (TopRow >= MiddleRow)
    {
        S = Middle;
        if (MiddleY == TopY)
        {
            L = Top;
        }
        else
        {
            OffsetVertex(L, Top, MiddleY - TopY, Long);
        }
        RasterRow(Callback, TopRow, Top, Top, S, L);
        Row = TopRow;
    }
    else
    {
        real32 ToFirstLine = (real32)(TopRow + 1) - TopY;
        OffsetVertex(S, Top, ToFirstLine, Short);
        OffsetVertex(L, Top, ToFirstLine, Long);
        RasterRow(Callback, TopRow, Top, Top, S, L);
        for (Row = TopRow + 1; Row < MiddleRow; ++Row)
        {
            PreviousS = S;
            PreviousL = L;
            VectorAdd18(S.Values, Short.Values);
            VectorAdd18(L.Values, Long.Values);
            RasterRow(Callback, Row, PreviousS, PreviousL, S, L);
        }
        PreviousS = S;
        PreviousL = L;
        S = Middle;
        OffsetVertex(L, Top, MiddleY - TopY, Long);
        RasterRow(Callback, MiddleRow, PreviousS, PreviousL, S, L);
        Row = MiddleRow;
    }

    RasterEdgeStepY(Short, Middle, Bottom);
    if (Row < BottomRow)
    {
        PreviousS = S;
        PreviousL = L;
        OffsetVertex(S, PreviousS, (real32)(Row + 1) - PreviousS.Values[RasterY], Short);
        OffsetVertex(L, PreviousL, (real32)(Row + 1) - PreviousL.Values[RasterY], Long);
        RasterRow(Callback, Row, PreviousS, PreviousL, S, L);
        for (++Row; Row < BottomRow; ++Row)
        {
            PreviousS = S;
            PreviousL = L;
            VectorAdd18(S.Values, Short.Values);
            VectorAdd18(L.Values, Long.Values);
            RasterRow(Callback, Row, PreviousS, PreviousL, S, L);
        }
    }
    RasterRow(Callback, BottomRow, Bottom, Bottom, S, L);
}

void VectorSetScaled18(real32 *Result, real32 S, const real32 *A)
{
    VectorSetScaled9(Result, S, A);
    VectorSetScaled9(Result + 9, S, A + 9);
}

void VectorScaleAdd18(real32 *Result, const real32 *A, real32 S, const real32 *B)
{
    VectorScaleAdd9(Result, A, S, B);
    VectorScaleAdd9(Result + 9, A + 9, S, B + 9);
}

void VectorAddScaled18(real32 *Result, real32 S, const real32 *A)
{
    VectorAddScaled9(Result, S, A);
    VectorAddScaled9(Result + 9, S, A + 9);
}

void VectorAdd18(real32 *Result, const real32 *A)
{
    VectorAdd9(Result, A);
    VectorAdd9(Result + 9, A + 9);
}
