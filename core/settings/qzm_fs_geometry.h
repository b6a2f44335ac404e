#pragma once

// Double-precision rectangles of the FBD model in diagram units, vertical axis pointing up: a
// normalised rectangle has bottom <= top. The frames of blocks and comments in their stored
// records. Kept beside the records (see qzm_fs_settings.h) because both programs read them.
//
// Ownership: plain values. Thread: any; no locks. Errors: none.

// Four doubles left, top, right, bottom: the plain form a rectangle can be handed out as.
struct ZMDBLRECT
{
    double left;
    double top;
    double right;
    double bottom;
};

class CZMDblRect : public ZMDBLRECT
{
public:
    CZMDblRect() : ZMDBLRECT{0.0, 0.0, 0.0, 0.0} {}
    CZMDblRect(double l, double t, double r, double b) : ZMDBLRECT{l, t, r, b} {}
    explicit CZMDblRect(const ZMDBLRECT& rect) : ZMDBLRECT(rect) {}

    double Left() const { return left; }
    double Top() const { return top; }
    double Right() const { return right; }
    double Bottom() const { return bottom; }
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    void SetRect(double l, double t, double r, double b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0.0, 0.0, 0.0, 0.0); }
    bool IsRectNull() const { return left == 0.0 && top == 0.0 && right == 0.0 && bottom == 0.0; }

    // Exact comparison: no tolerance, a NaN is never equal.
    bool operator==(const CZMDblRect& other) const
    {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
    bool operator!=(const CZMDblRect& other) const { return !(*this == other); }
};
