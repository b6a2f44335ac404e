#pragma once

// What every plug-in interface header shares. A plug-in's entry points are extern "C" functions
// marked ZM_PLUGIN_EXPORT: plug-ins are built with hidden visibility, so only these are found by
// dlsym under their plain names. Headers under zm_common/plugins/ depend on the standard library
// (and Qt value types where an operation takes them) only, never on a layer library, so a plug-in
// links nothing of the host's to speak to it.
//
// Ownership, shared by every family: a factory entry point returns an object the plug-in
// allocated; the host releases it once through the interface's own destroy operation and never
// deletes it. The library handle belongs to the host element that loaded it.

#define ZM_PLUGIN_EXPORT __attribute__((visibility("default")))
