#!/usr/bin/env python3
"""Sets the size of the X display named by DISPLAY as a monitor swapped for another would: a mode
of that size is made for the display's one output and its screen takes that size (RandR 1.2,
which Xvfb offers; no xrandr program is needed). Usage: zm_e2e_display_size.py WIDTH HEIGHT."""
import ctypes
import sys
from ctypes import POINTER, Structure, c_char_p, c_int, c_uint, c_ulong, c_ushort, c_void_p


class Resources(Structure):
    _fields_ = [("timestamp", c_ulong), ("configTimestamp", c_ulong), ("ncrtc", c_int),
                ("crtcs", POINTER(c_ulong)), ("noutput", c_int), ("outputs", POINTER(c_ulong)),
                ("nmode", c_int), ("modes", c_void_p)]


class ModeInfo(Structure):
    _fields_ = [("id", c_ulong), ("width", c_uint), ("height", c_uint), ("dotClock", c_ulong),
                ("hSyncStart", c_uint), ("hSyncEnd", c_uint), ("hTotal", c_uint),
                ("hSkew", c_uint), ("vSyncStart", c_uint), ("vSyncEnd", c_uint),
                ("vTotal", c_uint), ("name", c_char_p), ("nameLength", c_uint),
                ("modeFlags", c_ulong)]


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    x11 = ctypes.CDLL("libX11.so.6")
    randr = ctypes.CDLL("libXrandr.so.2")
    x11.XOpenDisplay.restype = c_void_p
    x11.XDefaultRootWindow.restype = c_ulong
    x11.XDefaultRootWindow.argtypes = [c_void_p]
    x11.XDisplayWidth.argtypes = [c_void_p, c_int]
    x11.XSync.argtypes = [c_void_p, c_int]
    randr.XRRGetScreenResources.restype = POINTER(Resources)
    randr.XRRGetScreenResources.argtypes = [c_void_p, c_ulong]
    randr.XRRCreateMode.restype = c_ulong
    randr.XRRCreateMode.argtypes = [c_void_p, c_ulong, POINTER(ModeInfo)]
    randr.XRRAddOutputMode.argtypes = [c_void_p, c_ulong, c_ulong]
    randr.XRRSetCrtcConfig.argtypes = [c_void_p, POINTER(Resources), c_ulong, c_ulong, c_int,
                                       c_int, c_ulong, c_ushort, POINTER(c_ulong), c_int]
    randr.XRRSetScreenSize.argtypes = [c_void_p, c_ulong, c_int, c_int, c_int, c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    root = x11.XDefaultRootWindow(display)
    resources = randr.XRRGetScreenResources(display, root)
    if not resources or resources.contents.ncrtc < 1 or resources.contents.noutput < 1:
        sys.exit("the display offers no RandR output")
    name = b"%dx%d" % (width, height)
    # A size set before has its mode already: the display refuses a second of that name.
    modes = ctypes.cast(resources.contents.modes, POINTER(ModeInfo))
    known = [modes[i].id for i in range(resources.contents.nmode) if modes[i].name == name]
    if known:
        mode = known[0]
    else:
        info = ModeInfo(0, width, height, width * height * 60, width, width, width, 0, height,
                        height, height, name, len(name), 0)
        mode = randr.XRRCreateMode(display, root, ctypes.byref(info))
    randr.XRRAddOutputMode(display, resources.contents.outputs[0], mode)
    # The screen is never smaller than what its output shows: it grows before and shrinks after.
    millimetres = (int(width / 3.78), int(height / 3.78))
    growing = width > x11.XDisplayWidth(display, 0)
    if growing:
        randr.XRRSetScreenSize(display, root, width, height, *millimetres)
        x11.XSync(display, 0)
    if randr.XRRSetCrtcConfig(display, resources, resources.contents.crtcs[0], 0, 0, 0, mode, 1,
                              resources.contents.outputs, 1) != 0:
        sys.exit("the display refused the size %dx%d" % (width, height))
    x11.XSync(display, 0)
    if not growing:
        randr.XRRSetScreenSize(display, root, width, height, *millimetres)
    x11.XSync(display, 0)


if __name__ == "__main__":
    main()
