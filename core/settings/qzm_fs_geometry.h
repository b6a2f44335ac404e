#pragma once

// Double-precision sizes, points and rectangles of the FBD model in diagram units, vertical axis
// pointing up: a normalised rectangle has bottom <= top, its height is top - bottom, and a point
// lies inside when its y is between bottom and top. The frames of blocks and comments in their
// stored records. Kept beside the records (see qzm_fs_settings.h) because both programs read them.
//
// Ownership: plain values. Thread: any; no locks. Errors: none. Comparisons are exact: no
// tolerance, a NaN is never equal.

#include <utility>

// Two doubles x, y: the plain form of a point.
struct ZMDBLPOINT
{
    double x;
    double y;
};

// Four doubles left, top, right, bottom: the plain form a rectangle can be handed out as.
struct ZMDBLRECT
{
    double left;
    double top;
    double right;
    double bottom;
};

class CZMDblSize
{
public:
    CZMDblSize() = default;
    CZMDblSize(double w, double h) : width(w), height(h) {}

    void SetSize(double w, double h)
    {
        width = w;
        height = h;
    }
    bool IsSizeNull() const { return width == 0.0 && height == 0.0; }

    double width = 0.0;
    double height = 0.0;
};

class CZMDblPoint : public ZMDBLPOINT
{
public:
    CZMDblPoint() : ZMDBLPOINT{0.0, 0.0} {}
    CZMDblPoint(double px, double py) : ZMDBLPOINT{px, py} {}
    CZMDblPoint(const ZMDBLPOINT& point) : ZMDBLPOINT(point) {}

    void CopyPoint(const ZMDBLPOINT* point) { *static_cast<ZMDBLPOINT*>(this) = *point; }
    CZMDblPoint& operator=(const ZMDBLPOINT& point)
    {
        CopyPoint(&point);
        return *this;
    }
    void SetPoint(double px, double py)
    {
        x = px;
        y = py;
    }
    void SetPoint(const CZMDblPoint& point) { SetPoint(point.x, point.y); }
    void SetPointEmpty() { SetPoint(0.0, 0.0); }
    bool IsPointNull() const { return x == 0.0 && y == 0.0; }
    bool EqualPoint(const ZMDBLPOINT* point) const { return x == point->x && y == point->y; }
    bool operator==(const ZMDBLPOINT& point) const { return EqualPoint(&point); }
    bool operator!=(const ZMDBLPOINT& point) const { return !EqualPoint(&point); }
    CZMDblSize operator-(const ZMDBLPOINT& point) const
    {
        return CZMDblSize(x - point.x, y - point.y);
    }
};

class CZMDblRect : public ZMDBLRECT
{
public:
    CZMDblRect() : ZMDBLRECT{0.0, 0.0, 0.0, 0.0} {}
    CZMDblRect(double l, double t, double r, double b) : ZMDBLRECT{l, t, r, b} {}
    // a gives left and top, b right and bottom.
    CZMDblRect(const CZMDblPoint& a, const CZMDblPoint& b) : ZMDBLRECT{a.x, a.y, b.x, b.y} {}
    explicit CZMDblRect(const ZMDBLRECT& rect) : ZMDBLRECT(rect) {}

    double Left() const { return left; }
    double Top() const { return top; }
    double Right() const { return right; }
    double Bottom() const { return bottom; }
    // Signed: a rectangle that is not normalised has a negative width or height.
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }

    void CopyRect(const ZMDBLRECT* rect) { *static_cast<ZMDBLRECT*>(this) = *rect; }
    CZMDblRect& operator=(const ZMDBLRECT& rect)
    {
        CopyRect(&rect);
        return *this;
    }
    operator ZMDBLRECT*() { return this; }
    operator const ZMDBLRECT*() const { return this; }

    void SetRect(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0.0, 0.0, 0.0, 0.0); }
    bool IsRectNull() const { return left == 0.0 && top == 0.0 && right == 0.0 && bottom == 0.0; }

    bool EqualRect(const ZMDBLRECT* rect) const
    {
        return left == rect->left && top == rect->top && right == rect->right &&
               bottom == rect->bottom;
    }
    bool operator==(const ZMDBLRECT& other) const { return EqualRect(&other); }
    bool operator!=(const ZMDBLRECT& other) const { return !EqualRect(&other); }

    void OffsetRect(double dx, double dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Grows outward on every side for positive arguments.
    void InflateRect(double dx, double dy)
    {
        left -= dx;
        right += dx;
        top += dy;
        bottom -= dy;
    }
    void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (bottom > top)
            std::swap(bottom, top);
    }
    // All four edges belong to the rectangle; a NaN coordinate is outside.
    bool PtInRect(double px, double py) const
    {
        return left <= px && px <= right && bottom <= py && py <= top;
    }
    bool PtInRect(const CZMDblPoint& point) const { return PtInRect(point.x, point.y); }

    // Keep the width or the height.
    void MoveToX(double x)
    {
        const double width = Width();
        left = x;
        right = x + width;
    }
    void MoveToY(double y)
    {
        const double height = Height();
        top = y;
        bottom = y - height;
    }
    void MoveToXY(double x, double y)
    {
        MoveToX(x);
        MoveToY(y);
    }
    CZMDblPoint CenterPoint() const
    {
        return CZMDblPoint((left + right) * 0.5, (top + bottom) * 0.5);
    }
};
