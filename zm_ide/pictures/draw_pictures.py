#!/usr/bin/env python3
"""Draws the development environment's line icons as SVG and writes the resource files that
list them. Run it again after changing a drawing: it rewrites the SVG files and the three .qrc
files it owns (the tools', the palette's and the project model's text icon). Every icon is 32 x 32 with one stroke colour, one accent fill and 2 px round lines, so the
tool bars, the settings dialog and the screen palette read as one set.

Usage: zm_ide/pictures/draw_pictures.py   (from anywhere; paths are relative to this file)
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

INK = "#5a88b5"      # lines: a mid tone that reads on the dark and the light theme
FILL = "#a9c7e3"     # accent surfaces
RED = "#c4473f"
GREEN = "#3f9a55"
AMBER = "#d89a22"
GREY = "#8a96a3"


def svg(body, size=32):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 32 32">\n'
            '<g fill="none" stroke="%s" stroke-width="2" stroke-linecap="round" '
            'stroke-linejoin="round">\n%s\n</g>\n</svg>\n' % (size, size, INK, body))


# --- Shape helpers: each returns SVG element text.
def line(x1, y1, x2, y2, c=None, w=None):
    s = '<line x1="%g" y1="%g" x2="%g" y2="%g"' % (x1, y1, x2, y2)
    if c: s += ' stroke="%s"' % c
    if w: s += ' stroke-width="%g"' % w
    return s + '/>'


def rect(x, y, w, h, fill=None, r=0, c=None):
    s = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g"' % (x, y, w, h, r)
    if fill: s += ' fill="%s"' % fill
    if c: s += ' stroke="%s"' % c
    return s + '/>'


def circle(cx, cy, r, fill=None, c=None):
    s = '<circle cx="%g" cy="%g" r="%g"' % (cx, cy, r)
    if fill: s += ' fill="%s"' % fill
    if c: s += ' stroke="%s"' % c
    return s + '/>'


def path(d, fill=None, c=None, w=None):
    s = '<path d="%s"' % d
    if fill: s += ' fill="%s"' % fill
    if c: s += ' stroke="%s"' % c
    if w: s += ' stroke-width="%g"' % w
    return s + '/>'


def text(x, y, t, size=10, c=INK):
    return ('<text x="%g" y="%g" font-family="sans-serif" font-size="%g" font-weight="bold" '
            'fill="%s" stroke="none" text-anchor="middle">%s</text>' % (x, y, size, c, t))


def arrow_up(x=16, top=6, bottom=26, c=None):
    return line(x, bottom, x, top, c) + path('M%g %gL%g %gL%g %g' % (x - 6, top + 6, x, top, x + 6, top + 6), c=c)


def arrow_down(x=16, top=6, bottom=26, c=None):
    return line(x, top, x, bottom, c) + path('M%g %gL%g %gL%g %g' % (x - 6, bottom - 6, x, bottom, x + 6, bottom - 6), c=c)


def plus(c=GREEN):
    return line(16, 7, 16, 25, c, 3) + line(7, 16, 25, 16, c, 3)


def minus(c=RED):
    return line(7, 16, 25, 16, c, 3)


def cross(c=RED):
    return line(9, 9, 23, 23, c, 3) + line(23, 9, 9, 23, c, 3)


def page(extra=''):
    return path('M8 4H19L25 10V28H8Z', fill='#ffffff') + path('M19 4V10H25') + extra


def play(c=GREEN):
    return path('M11 7L25 16L11 25Z', fill=c, c=c)


def pause():
    return rect(9, 7, 5, 18, fill=INK) + rect(18, 7, 5, 18, fill=INK)


def magnifier():
    return circle(13, 13, 7) + line(18, 18, 26, 26, w=3)


def bookmark(label=None, c=AMBER):
    body = path('M9 4H23V28L16 22L9 28Z', fill=c)
    if label is not None:
        body += text(16, 17, label, 10, '#ffffff')
    return body


def breakpoint(fill=RED):
    return circle(16, 16, 9, fill=fill, c=RED)


def comment():
    return path('M5 6H27V21H14L8 26V21H5Z', fill=FILL) + line(10, 11, 22, 11) + line(10, 16, 19, 16)


def undo_arrow(mirror=False):
    d = 'M10 12H20A6 6 0 0 1 20 24H12' if not mirror else 'M22 12H12A6 6 0 0 0 12 24H20'
    head = 'M14 7L9 12L14 17' if not mirror else 'M18 7L23 12L18 17'
    return path(d) + path(head)


def bars(align):
    """Alignment icons: two bars and the guide they align to."""
    b = {
        'ALeft': line(5, 4, 5, 28) + rect(7, 8, 18, 6, FILL) + rect(7, 18, 11, 6, FILL),
        'ARight': line(27, 4, 27, 28) + rect(7, 8, 18, 6, FILL) + rect(14, 18, 11, 6, FILL),
        'ATop': line(4, 5, 28, 5) + rect(8, 7, 6, 18, FILL) + rect(18, 7, 6, 11, FILL),
        'ABottom': line(4, 27, 28, 27) + rect(8, 7, 6, 18, FILL) + rect(18, 14, 6, 11, FILL),
        'AHCenter': line(16, 4, 16, 28, GREY) + rect(6, 8, 20, 6, FILL) + rect(10, 18, 12, 6, FILL),
        'AVCenter': line(4, 16, 28, 16, GREY) + rect(8, 6, 6, 20, FILL) + rect(18, 10, 6, 12, FILL),
        'AWidth': rect(6, 7, 20, 7, FILL) + rect(6, 18, 20, 7, FILL) + line(4, 4, 4, 28, GREY) + line(28, 4, 28, 28, GREY),
        'AHeight': rect(7, 6, 7, 20, FILL) + rect(18, 6, 7, 20, FILL) + line(4, 4, 28, 4, GREY) + line(4, 28, 28, 28, GREY),
    }
    return b[align]


def stack(order):
    """Z-order icons: a highlighted sheet among two others."""
    back = rect(4, 4, 16, 14, '#ffffff')
    front = rect(12, 14, 16, 14, '#ffffff')
    hi = {'TopZ': rect(12, 14, 16, 14, FILL), 'BottomZ': rect(4, 4, 16, 14, FILL),
          'After_nearestZ': rect(8, 9, 16, 14, FILL), 'Before_nearestZ': rect(8, 9, 16, 14, FILL)}
    if order == 'TopZ':
        return back + rect(8, 9, 16, 14, '#ffffff') + hi[order]
    if order == 'BottomZ':
        return hi[order] + rect(8, 9, 16, 14, '#ffffff') + front
    if order == 'After_nearestZ':
        return back + front + hi[order] + arrow_up(26, 2, 10, GREEN)
    return back + hi[order] + front + arrow_down(26, 2, 10, RED)


def gear():
    teeth = ''.join(line(16 + 9 * c, 16 + 9 * s, 16 + 13 * c, 16 + 13 * s, w=3)
                    for c, s in [(1, 0), (-1, 0), (0, 1), (0, -1), (.7, .7), (-.7, .7), (.7, -.7), (-.7, -.7)])
    return teeth + circle(16, 16, 9, FILL) + circle(16, 16, 3.5, '#ffffff')


def grid_background(light):
    bg = '#ffffff' if light else '#2b2f33'
    dot = '#d0d6dc' if light else '#3b4148'
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">'
            '<rect width="20" height="20" fill="%s"/><rect x="0" y="0" width="1" height="1" fill="%s"/>'
            '</svg>\n' % (bg, dot))


def cursor(kind):
    if kind == 'plus':
        body = line(16, 4, 16, 28, '#000000', 4) + line(4, 16, 28, 16, '#000000', 4) + \
            line(16, 5, 16, 27, '#ffffff', 2) + line(5, 16, 27, 16, '#ffffff', 2)
    else:
        body = circle(16, 16, 11, '#ffffff', '#000000') + circle(16, 16, 9, None, RED) + line(10, 22, 22, 10, RED, 3)
    return svg(body)


TOOLS = {
    # Edit
    'Edit/add.png': plus(),
    'Edit/remove.png': minus(),
    'Edit/edit.png': path('M7 25L9 18L21 6L26 11L14 23Z', fill=FILL) + line(7, 25, 12, 24),
    'Edit/up.png': arrow_up(),
    'Edit/down.png': arrow_down(),
    # The FBD editor
    'FBDEditor/AddBreakpoint.svg': breakpoint() + line(25, 2, 25, 12, GREEN, 3) + line(20, 7, 30, 7, GREEN, 3),
    'FBDEditor/Breakpoint.svg': breakpoint(),
    'FBDEditor/ClearBreakpoints.svg': breakpoint() + line(5, 27, 27, 5, INK, 3),
    'FBDEditor/DisableBreakpoint.svg': breakpoint('#ffffff'),
    'FBDEditor/EditBreakpoint.svg': breakpoint() + path('M18 29L19 25L27 17L30 20L22 28Z', fill=FILL),
    'FBDEditor/EnableDisableAllBreakpoints.svg': circle(11, 12, 7, RED, RED) + circle(21, 20, 7, '#ffffff', RED),
    'FBDEditor/GoToNextBreakpoint.svg': circle(11, 16, 7, RED, RED) + path('M21 10L27 16L21 22'),
    'FBDEditor/GoToPreviousBreakpoint.svg': circle(21, 16, 7, RED, RED) + path('M11 10L5 16L11 22'),
    'FBDEditor/AddComment.svg': comment() + line(25, 1, 25, 11, GREEN, 3) + line(20, 6, 30, 6, GREEN, 3),
    'FBDEditor/EditComment.svg': comment() + path('M18 30L19 26L27 18L30 21L22 29Z', fill='#ffffff'),
    'FBDEditor/GoToNextComment.svg': comment() + path('M24 23L29 28L24 31', c=GREEN),
    'FBDEditor/GoToPreviousComment.svg': comment() + path('M8 23L3 28L8 31', c=GREEN),
    'FBDEditor/bookmarkAdd.png': bookmark() + line(25, 2, 25, 12, GREEN, 3) + line(20, 7, 30, 7, GREEN, 3),
    'FBDEditor/bookmarkDeleteAll.png': bookmark() + cross(),
    'FBDEditor/replace_indexes.png': text(10, 14, '1', 11) + text(22, 26, '2', 11) + path('M17 8H24V14') + path('M15 24H8V18'),
    # The ST editor
    'STEditor/bookmark.png': bookmark(),
    'STEditor/bookmarkDeleteAll.png': bookmark() + cross(),
    'STEditor/bookmark_next.png': bookmark() + path('M22 22L28 27L22 31', c=INK),
    'STEditor/bookmark_prev.png': bookmark() + path('M10 22L4 27L10 31', c=INK),
    'STEditor/compile.png': page(line(11, 14, 21, 14) + line(11, 19, 18, 19)) + path('M15 24L19 28L29 16', c=GREEN, w=3),
    'STEditor/cross_w.png': line(10, 10, 22, 22, '#ffffff', 3) + line(22, 10, 10, 22, '#ffffff', 3),
    'STEditor/go.png': play(),
    'STEditor/replace.png': text(9, 14, 'a', 12) + text(23, 28, 'b', 12) + path('M15 8H24V13') + path('M21 10L24 13L27 10'),
    'STEditor/search.png': magnifier(),
    'STEditor/zoom-in.png': magnifier() + line(13, 9, 13, 17) + line(9, 13, 17, 13),
    'STEditor/zoom-out.png': magnifier() + line(9, 13, 17, 13),
    # The screen editor
    'ScreenEditor/Copy.png': rect(5, 4, 15, 18, '#ffffff') + rect(12, 10, 15, 18, FILL),
    'ScreenEditor/Cut.png': circle(10, 24, 4) + circle(22, 24, 4) + line(12, 21, 22, 5) + line(20, 21, 10, 5),
    'ScreenEditor/Paste.png': rect(6, 6, 18, 22, FILL, 2) + rect(11, 3, 8, 5, '#ffffff', 1) + rect(14, 13, 13, 15, '#ffffff'),
    'ScreenEditor/Delete.png': cross(),
    'ScreenEditor/up.png': arrow_up(),
    'ScreenEditor/down.png': arrow_down(),
    'ScreenEditor/scale100_b.png': text(16, 20, '1:1', 11, '#202020'),
    'ScreenEditor/scale100_w.png': text(16, 20, '1:1', 11, '#f0f0f0'),
    'ScreenEditor/select visible columns.png': rect(4, 6, 24, 20) + line(12, 6, 12, 26) + line(20, 6, 20, 26) + rect(12, 6, 8, 20, FILL),
    # The program's own icons
    'Icons/Accordian.svg': rect(5, 5, 22, 6, FILL) + rect(5, 13, 22, 6) + rect(5, 21, 22, 6),
    'Icons/AppearanceGrid.svg': ''.join(rect(5 + 8 * i, 5 + 8 * j, 6, 6, FILL if (i + j) % 2 else None) for i in range(3) for j in range(3)),
    'Icons/ClearWindowContent.svg': rect(4, 5, 24, 22, '#ffffff') + line(4, 10, 28, 10) + path('M12 15L20 23M20 15L12 23', c=RED),
    'Icons/ConnectToDatabase.svg': path('M6 8V22C6 25 18 25 18 22V8') + '<ellipse cx="12" cy="8" rx="6" ry="3" fill="%s"/>' % FILL + path('M20 16H28M24 12L28 16L24 20', c=GREEN),
    'Icons/ExcludeRun.svg': play() + line(4, 28, 28, 4, RED, 3),
    'Icons/Pause.svg': pause(),
    'Icons/Run.svg': play(),
    'Icons/RunPaused.svg': path('M6 7L17 16L6 25Z', fill=GREEN, c=GREEN) + rect(20, 7, 3, 18, INK) + rect(26, 7, 3, 18, INK),
    'Icons/ResetAll.svg': path('M25 16A9 9 0 1 1 22 9') + path('M23 3V10H16'),
    'Icons/ResetSelectied.svg': path('M25 16A9 9 0 1 1 22 9') + path('M23 3V10H16') + circle(16, 16, 3, FILL),
    'Icons/begin_debug.png': play() + circle(25, 25, 5, RED, RED),
    'Icons/check32.png': path('M6 17L13 24L27 8', c=GREEN, w=4),
    'Icons/editUndo.png': undo_arrow(),
    'Icons/editRedo.png': undo_arrow(True),
    'Icons/error.png': circle(16, 16, 12, RED, RED) + line(11, 11, 21, 21, '#ffffff', 3) + line(21, 11, 11, 21, '#ffffff', 3),
    'Icons/warning.png': path('M16 4L29 27H3Z', fill=AMBER, c=AMBER) + line(16, 12, 16, 19, '#ffffff', 3) + circle(16, 23.5, 1, '#ffffff', '#ffffff'),
    'Icons/information.png': circle(16, 16, 12, INK, INK) + line(16, 14, 16, 23, '#ffffff', 3) + circle(16, 9.5, 1, '#ffffff', '#ffffff'),
    'Icons/eye_closed.svg': path('M4 14C10 22 22 22 28 14') + line(8, 19, 6, 23) + line(16, 21, 16, 25) + line(24, 19, 26, 23),
    'Icons/program.png': page(line(11, 14, 21, 14) + line(11, 18, 21, 18) + line(11, 22, 17, 22)),
    # Settings dialog categories
    'Settings/common.png': gear(),
    'Settings/mouse.png': rect(9, 4, 14, 24, FILL, 7) + line(16, 4, 16, 13) + line(9, 13, 23, 13),
    'Settings/screen.png': rect(3, 5, 26, 17, FILL, 1) + line(16, 22, 16, 27) + line(10, 27, 22, 27),
    'Settings/STEditor.png': page() + text(16, 23, 'ST', 8),
    'Settings/FBDEditor.png': rect(3, 9, 9, 12, FILL) + rect(20, 9, 9, 12, FILL) + line(12, 15, 20, 15),
    # Link markers of the properties table (the grey variants of link_out_24)
    'Tree/link_out_24_bw.png': circle(9, 16, 4, GREY, GREY) + path('M13 16H25M20 11L25 16L20 21', c=GREY),
    'Tree/link_out_24_bw1.png': circle(9, 16, 4, '#c8ced4', '#c8ced4') + path('M13 16H25M20 11L25 16L20 21', c='#c8ced4'),
    # Layers tab
    'Items/Layers/check.png': rect(6, 6, 20, 20, '#ffffff', 2) + path('M10 16L14 20L22 11', c=GREEN, w=3),
    'Items/Layers/uncheck.png': rect(6, 6, 20, 20, '#ffffff', 2),
}
for n in range(1, 10):
    TOOLS['FBDEditor/bookmark%d.png' % n] = bookmark(str(n))
for name in ['ALeft', 'ARight', 'ATop', 'ABottom', 'AHCenter', 'AVCenter', 'AWidth', 'AHeight']:
    TOOLS['ScreenEditor/%s.png' % name] = bars(name)
for name in ['TopZ', 'BottomZ', 'After_nearestZ', 'Before_nearestZ']:
    TOOLS['ScreenEditor/%s.png' % name] = stack(name)


# --- The screen palette: one picture per element kind, drawn as the element looks on a screen.
def valve(body_fill=FILL):
    return path('M5 9L27 23V9L5 23Z', fill=body_fill)


def tank(top_round=True):
    return path('M8 8A8 3 0 0 1 24 8V25A8 3 0 0 1 8 25Z', fill=FILL) + path('M8 8A8 3 0 0 0 24 8')


def door(variant):
    base = line(3, 26, 10, 26, w=3) + line(22, 26, 29, 26, w=3)
    swings = {
        1: path('M10 26V12A14 14 0 0 1 24 26'),
        2: path('M22 26V12A14 14 0 0 0 8 26'),
        3: path('M10 26V16A10 10 0 0 1 20 26') + path('M22 26V16'),
        4: path('M10 26V19A6 6 0 0 1 16 25') + path('M22 26V19A6 6 0 0 0 16 25'),
        5: path('M10 26L22 18'),
        6: line(10, 22, 22, 22) + line(10, 26, 10, 22) + line(22, 26, 22, 22),
    }
    return base + swings[variant]


def stairs(variant):
    steps = ''.join(line(6, 6 + 4 * i, 26, 6 + 4 * i) for i in range(6))
    if variant == 1:
        return rect(6, 4, 20, 24) + steps
    if variant == 2:
        return rect(6, 4, 20, 24) + steps + path('M16 26V8M12 12L16 8L20 12', c=GREEN)
    if variant == 3:
        return rect(4, 4, 24, 24) + line(16, 4, 16, 28) + ''.join(line(4, 8 + 4 * i, 16, 8 + 4 * i) for i in range(5))
    return path('M4 28V22H10V16H16V10H22V4H28')


def vent(axis, kind):
    """Ventilation parts in the three drawing planes: X side-on, Y front-on, Z from above."""
    frame = {'X': rect(4, 10, 24, 12, FILL), 'Y': rect(8, 6, 16, 20, FILL),
             'Z': path('M4 12L14 6H28L18 12ZM4 12V24H18V12M18 24L28 18V6', fill=FILL)}[axis]
    inner = {
        'Box': '',
        'Grid': {'X': line(10, 10, 10, 22) + line(16, 10, 16, 22) + line(22, 10, 22, 22),
                 'Y': line(8, 12, 24, 12) + line(8, 16, 24, 16) + line(8, 20, 24, 20),
                 'Z': line(8, 15, 14, 15) + line(8, 19, 14, 19)}[axis],
        'Shutter': {'X': line(10, 20, 14, 12) + line(16, 20, 20, 12) + line(22, 20, 26, 12),
                    'Y': line(10, 13, 22, 9) + line(10, 19, 22, 15) + line(10, 25, 22, 21),
                    'Z': line(7, 22, 15, 14)}[axis],
        'Transit_1': path({'X': 'M8 16H24M20 12L24 16L20 20', 'Y': 'M16 22V10M12 14L16 10L20 14',
                           'Z': 'M7 20L15 15'}[axis], c=GREEN),
        'Transit_2': path({'X': 'M24 16H8M12 12L8 16L12 20', 'Y': 'M16 10V22M12 18L16 22L20 18',
                           'Z': 'M15 15L7 20'}[axis], c=GREEN),
    }[kind]
    return frame + inner


def detector(label, shape='circle'):
    base = circle(16, 16, 12, '#ffffff') if shape == 'circle' else rect(4, 6, 24, 20, '#ffffff', 2)
    return base + text(16, 20, label, 10 if len(label) < 3 else 8, RED)


ITEMS = {
    'Texts/Title.png': text(16, 22, 'T', 18),
    'Texts/Meaning.png': rect(3, 9, 26, 14, '#ffffff') + text(16, 20, '12.3', 9),
    'Texts/Title_and_text.png': text(9, 14, 'T', 11) + line(4, 22, 28, 22) + line(4, 27, 20, 27),
    'Texts/Title_and_meaning.png': text(9, 13, 'T', 11) + rect(3, 17, 26, 12, '#ffffff') + text(16, 26, '1.5', 8),
    'Texts/Date_and_time.png': circle(16, 16, 12, '#ffffff') + path('M16 9V16L21 19'),
    'Texts/Current_user.png': circle(16, 11, 5, FILL) + path('M6 28A10 9 0 0 1 26 28', fill=FILL),
    'Lines/Vertical_line.png': line(16, 4, 16, 28, w=3),
    'Lines/Horizontal_line.png': line(4, 16, 28, 16, w=3),
    'Lines/Diagonal_line.png': line(5, 27, 27, 5, w=3),
    'Lines/Broken_line.png': path('M4 26L12 8L20 22L28 6', w=3),
    'Lines/Broken_line_with_contour.png': path('M4 26L12 8L20 22L28 6', c=GREY, w=6) + path('M4 26L12 8L20 22L28 6', c=FILL, w=2),
    'Lines/Broken_line_with_labels.png': path('M4 26L12 8L20 22L28 6', w=2) + circle(12, 8, 2.5, AMBER) + circle(20, 22, 2.5, AMBER),
    'Lines/Curved_line.png': path('M4 24C10 2 22 30 28 8', w=3),
    'FlatFigures/Rectangle.png': rect(4, 8, 24, 16, FILL),
    'FlatFigures/Rounded_Rectangle.png': rect(4, 8, 24, 16, FILL, 5),
    'FlatFigures/Triangle.png': path('M16 5L28 27H4Z', fill=FILL),
    'FlatFigures/Rhombus.png': path('M16 4L28 16L16 28L4 16Z', fill=FILL),
    'FlatFigures/Panel.png': rect(4, 6, 24, 20, '#dfe6ee') + line(5, 25, 27, 25, '#ffffff') + line(27, 7, 27, 25, GREY),
    'FlatFigures/Contour.png': rect(4, 6, 24, 20),
    'FlatFigures/Ellipse.png': '<ellipse cx="16" cy="16" rx="12" ry="9" fill="%s"/>' % FILL,
    'FlatFigures/Capacity.png': rect(8, 4, 16, 24, '#ffffff', 2) + rect(8, 16, 16, 12, FILL, 2),
    'FlatFigures/Polygon.png': path('M6 10L16 4L27 10L24 26H9Z', fill=FILL),
    'FlatFigures/Closed_Curve.png': path('M6 16C6 4 26 4 26 14C26 24 14 30 6 16Z', fill=FILL),
    'FlatFigures/Arrow.png': path('M4 12H18V6L28 16L18 26V20H4Z', fill=FILL),
    'Buttons/custom button.png': rect(3, 9, 26, 14, FILL, 4) + line(9, 16, 23, 16),
    'Buttons/custom button svg.png': rect(3, 9, 26, 14, FILL, 4) + path('M10 19L14 13L17 17L19 15L22 19Z', fill='#ffffff'),
    'Buttons/button with image.png': rect(3, 7, 26, 18, '#ffffff', 3) + rect(8, 11, 16, 10, FILL) + circle(12, 14, 1.5, '#ffffff'),
    'Buttons/button with svg.png': rect(3, 7, 26, 18, '#ffffff', 3) + path('M8 21L13 13L17 18L20 15L24 21Z', fill=FILL),
    'Buttons/simple button.png': rect(3, 9, 26, 14, '#dfe6ee', 3) + text(16, 20, 'OK', 8),
    'Devices/Device_is_channeled.png': rect(4, 10, 24, 12, FILL) + line(10, 10, 10, 22) + line(22, 10, 22, 22),
    'Devices/Flap.png': circle(16, 16, 11) + line(8, 24, 24, 8, w=3),
    'Devices/Pump.png': circle(16, 16, 11, FILL) + path('M10 8L27 16L10 24'),
    'Devices/Gate_valve.png': valve() + line(16, 16, 16, 5) + line(11, 5, 21, 5),
    'Devices/Corner_gate_valve.png': path('M4 12L16 16L4 20Z', fill=FILL) + path('M12 28L16 16L20 28Z', fill=FILL) + line(16, 16, 26, 6),
    'Devices/Bypass_device.png': line(3, 22, 29, 22) + path('M8 22V10H24V22') + valve('#ffffff').replace('M5 9L27 23V9L5 23Z', 'M11 6L21 14V6L11 14Z'),
    'Devices/Ventilator.png': circle(16, 16, 12) + path('M16 16L16 5A6 6 0 0 1 16 16ZM16 16L27 16A6 6 0 0 1 16 16ZM16 16L16 27A6 6 0 0 1 16 16ZM16 16L5 16A6 6 0 0 1 16 16Z', fill=FILL),
    'Devices/Device_5.png': rect(5, 5, 22, 22, FILL, 3) + circle(16, 16, 5, '#ffffff'),
    'Devices/Device_6.png': circle(16, 16, 11, FILL) + rect(11, 11, 10, 10, '#ffffff'),
    'Devices/Valve_is_customizable.png': valve() + circle(26, 6, 3, AMBER),
    'Devices/Device_is_customizable.png': rect(5, 7, 22, 18, FILL, 3) + circle(26, 6, 3, AMBER),
    'Capacities/Capacity1.png': tank(),
    'Capacities/Capacity2.png': rect(5, 8, 22, 18, FILL, 3) + line(5, 18, 27, 18),
    'Capacities/Column.png': rect(11, 3, 10, 26, FILL, 5) + line(11, 10, 21, 10) + line(11, 16, 21, 16) + line(11, 22, 21, 22),
    'Capacities/Bunker.png': path('M5 5H27V16L18 26H14L5 16Z', fill=FILL),
    'Capacities/Reactor.png': path('M8 6H24V22A8 6 0 0 1 8 22Z', fill=FILL) + line(16, 2, 16, 20) + line(12, 20, 20, 20),
    'Capacities/Tank.png': rect(4, 10, 24, 14, FILL, 7) + line(8, 24, 8, 28) + line(24, 24, 24, 28),
    'Capacities/Barrel.png': path('M9 4H23C26 10 26 22 23 28H9C6 22 6 10 9 4Z', fill=FILL) + line(7, 11, 25, 11) + line(7, 21, 25, 21),
    'Pipes/Vertical_Pipe.png': rect(12, 3, 8, 26, FILL),
    'Pipes/Horizontal_Pipe.png': rect(3, 12, 26, 8, FILL),
    'Pipes/Corner_Pipe.png': path('M3 12H20V29H12V20H3Z', fill=FILL),
    'Instrumentation/Round_progress_bar.png': circle(16, 16, 11, c=GREY) + path('M16 5A11 11 0 0 1 27 16', c=GREEN, w=4),
    'Instrumentation/Analog_gauge.png': path('M4 24A12 12 0 0 1 28 24Z', fill='#ffffff') + line(16, 24, 22, 14, RED, 2),
    'Instrumentation/Linear_analog_gauge.png': rect(12, 3, 8, 26, '#ffffff') + rect(12, 15, 8, 14, FILL) + ''.join(line(20, 6 + 5 * i, 24, 6 + 5 * i) for i in range(5)),
    'Building elements/wall.png': rect(3, 12, 26, 8, GREY),
    'Building elements/L CONNECTOR.png': path('M10 3V22H29', w=6, c=GREY),
    'Building elements/X CONNECTOR.png': line(16, 3, 16, 29, GREY, 6) + line(3, 16, 29, 16, GREY, 6),
    'Building elements/T CONNECTOR.png': line(3, 12, 29, 12, GREY, 6) + line(16, 12, 16, 29, GREY, 6),
    'Building elements/RECTANGULAR ROOM.png': rect(4, 6, 24, 20, None, 0, GREY) + rect(6, 8, 20, 16, '#f4f6f8'),
    'Building elements/WINDOW 1.png': rect(3, 13, 26, 6, '#ffffff') + line(3, 16, 29, 16),
    'Building elements/WINDOW 2.png': rect(3, 13, 26, 6, '#ffffff') + line(3, 15, 29, 15) + line(3, 17, 29, 17) + line(16, 13, 16, 19),
    'Building elements/stairs_4.png': stairs(4),
    'Building elements/CORNERS.png': path('M4 12V4H12M20 4H28V12M28 20V28H20M12 28H4V20', c=GREY, w=3),
    'Other_item/protocol.png': rect(4, 5, 24, 22, '#ffffff') + line(4, 11, 28, 11) + line(8, 16, 24, 16) + line(8, 21, 24, 21),
    'Other_item/graphics.png': path('M5 4V27H28') + path('M8 22L14 13L19 18L27 8', c=GREEN),
    'Other_item/image from file.png': rect(4, 6, 24, 20, '#ffffff') + path('M6 24L13 14L18 20L21 17L26 24Z', fill=FILL) + circle(22, 11, 2, AMBER),
    'Switches/switch.png': rect(4, 10, 24, 12, FILL, 6) + circle(22, 16, 4, '#ffffff'),
    'Switches/checkbox.png': rect(6, 6, 20, 20, '#ffffff', 2) + path('M10 16L14 20L22 11', c=GREEN, w=3),
    'Switches/radiobutton.png': circle(16, 16, 10, '#ffffff') + circle(16, 16, 4.5, INK, INK),
    'Switches/slider.png': line(4, 16, 28, 16, GREY, 3) + rect(13, 9, 6, 14, FILL, 2),
    'ProgressBar/progBar.png': rect(3, 11, 26, 10, '#ffffff', 2) + rect(5, 13, 14, 6, GREEN, 1, GREEN),
    'Timers/timer1.png': circle(16, 18, 10, '#ffffff') + line(13, 4, 19, 4) + line(16, 4, 16, 8) + path('M16 12V18H21'),
}
for n in range(1, 7):
    ITEMS['Building elements/DOOR %d.png' % n] = door(n)
for n in range(1, 4):
    ITEMS['Building elements/STAIRS %d.png' % n] = stairs(n)
for axis in 'XYZ':
    for kind in ['Box', 'Grid', 'Shutter']:
        ITEMS['Ventilation/%s_%s.png' % (axis, kind)] = vent(axis, kind)
    for kind in ['Transit_1', 'Transit_2']:
        ITEMS['Ventilation/%s_%s.png' % (axis, kind)] = vent(axis, kind)
# Power switchgear, in single-line diagram symbols.
ELECTRO = {
    'Switch': line(16, 3, 16, 10) + rect(11, 10, 10, 12, FILL) + line(16, 22, 16, 29),
    'Roll-out trolley': line(16, 3, 16, 8) + path('M12 8L16 11L20 8') + rect(11, 12, 10, 8, FILL) + path('M12 24L16 21L20 24') + line(16, 24, 16, 29),
    'disconnector': line(16, 3, 16, 10) + line(16, 22, 16, 29) + line(16, 22, 9, 11) + line(12, 10, 20, 10),
    'Separator': line(16, 3, 16, 10) + line(16, 22, 16, 29) + line(16, 22, 9, 11) + circle(16, 10, 2),
    'Grounding': line(16, 3, 16, 18) + line(8, 18, 24, 18) + line(11, 22, 21, 22) + line(14, 26, 18, 26),
    'Grounding knife': line(16, 3, 16, 10) + line(16, 10, 9, 19) + line(16, 20, 16, 22) + line(9, 22, 23, 22) + line(12, 26, 20, 26),
    'Short circuit breaker': line(16, 3, 16, 10) + line(16, 10, 23, 19) + line(16, 20, 16, 22) + line(9, 22, 23, 22) + line(12, 26, 20, 26) + circle(16, 10, 2),
    'Grounding knife 2': line(8, 6, 24, 6) + line(16, 6, 16, 12) + line(16, 12, 9, 21) + line(9, 24, 23, 24) + line(12, 28, 20, 28),
    'Short-circuit breaker 2': line(8, 6, 24, 6) + line(16, 6, 16, 12) + line(16, 12, 23, 21) + circle(16, 12, 2) + line(9, 24, 23, 24) + line(12, 28, 20, 28),
    'Transofrmator': circle(16, 11, 7) + circle(16, 21, 7),
    'Transformer 2': circle(11, 16, 7) + circle(21, 16, 7),
    'Transformer 3': circle(16, 10, 6) + circle(11, 20, 6) + circle(21, 20, 6),
    'Reactor': line(16, 3, 16, 16) + path('M16 16H9A7 7 0 1 0 16 9') + line(16, 23, 16, 29),
    'Twin reactor': line(16, 3, 16, 14) + path('M16 14H10A6 6 0 1 0 16 8') + path('M16 14H22A6 6 0 1 1 16 8') + line(16, 20, 16, 29),
    'Shunt reactor': line(16, 3, 16, 10) + path('M16 10A7 7 0 1 1 9 17H16') + line(16, 24, 16, 26) + line(10, 26, 22, 26),
    'Shut-off valves': valve() + line(16, 16, 16, 6) + rect(12, 3, 8, 4, FILL),
    'Agregat': circle(16, 16, 11, FILL) + text(16, 20, 'G', 11),
    'Condition (color)': rect(6, 6, 20, 20, GREEN, 3, GREEN) + rect(11, 11, 10, 10, '#ffffff', 1),
    'Bus': line(3, 16, 29, 16, INK, 5) + line(10, 16, 10, 8) + line(22, 16, 22, 24),
}
for name, body in ELECTRO.items():
    ITEMS['Electro/%s.PNG' % name] = body
ITEMS['Ventilation/YZ_Elem.png'] = vent('Y', 'Box') + path('M24 6L29 3V23L24 26', fill='#dfe6ee')
# The fire-alarm symbols: a ring with the symbol's letters.
for name, label, shape in [
        ('bus', 'R', 'circle'), ('magnetic', 'M', 'circle'), ('fire_hand', 'H', 'rect'),
        ('smoke_bus', 'S', 'circle'), ('thermal', 'T', 'circle'), ('flame_bus', 'F', 'circle'),
        ('guard', 'G', 'rect'), ('hand_guard', 'HG', 'rect'), ('volume', 'V', 'circle'),
        ('sound', '))', 'rect'), ('firealarm_bus', 'FA', 'circle'), ('signal', '!', 'rect'),
        ('оповещатель_комби', 'SL', 'rect'), ('оповещатель_световой', 'L', 'rect'),
        ('button', 'B', 'rect'), ('ppkpu', 'CP', 'rect'), ('кдрн', 'KD', 'rect')]:
    ITEMS['Annunciators/%s.png' % name] = detector(label, shape)


def write(folder, prefix, table, qrc_path):
    """Writes each drawing as name.svg under folder and a .qrc giving it its .png/.svg name."""
    rows = []
    for name, body in sorted(table.items()):
        stem = os.path.splitext(name)[0]
        file = os.path.join(folder, stem + '.svg')
        os.makedirs(os.path.dirname(file), exist_ok=True)
        with open(file, 'w', encoding='utf-8') as out:
            out.write(body if body.startswith('<svg') else svg(body))
        rel = os.path.relpath(file, os.path.dirname(qrc_path))
        rows.append('        <file alias="%s">%s</file>' % (name, rel))
    with open(qrc_path, 'w', encoding='utf-8') as out:
        out.write('<!-- Written by zm_ide/pictures/draw_pictures.py: edit the drawings there. -->\n')
        out.write('<RCC>\n    <qresource prefix="%s">\n%s\n    </qresource>\n</RCC>\n'
                  % (prefix, '\n'.join(rows)))


def main():
    tools = dict(TOOLS)
    tools['Backgrounds/diagram_background.png'] = grid_background(False)
    tools['Backgrounds/diagram_background_w.png'] = grid_background(True)
    tools['Cursors/disable_cursor.png'] = cursor('disable')
    tools['Cursors/plus_cursor.png'] = cursor('plus')
    layers = {k: v for k, v in tools.items() if k.startswith('Items/')}
    for k in layers:
        del tools[k]
    write(os.path.join(HERE, 'tools'), '/', tools, os.path.join(HERE, 'zm_ide_pictures.qrc'))
    items = {'Items/' + k: v for k, v in ITEMS.items()}
    items.update(layers)
    core = os.path.join(ROOT, 'core', 'base')
    write(os.path.join(core, 'pictures'), '/', {'Icons/texts.png': svg(text(16, 23, 'Aa', 16))},
          os.path.join(core, 'zm_core_pictures.qrc'))
    widgets = os.path.join(ROOT, 'zm_ide', 'widgets')
    write(os.path.join(widgets, 'palette'), '/', items, os.path.join(widgets, 'zm_palette_pictures.qrc'))


if __name__ == '__main__':
    main()
