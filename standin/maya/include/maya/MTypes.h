#ifndef MAYA_MTYPES_H
#define MAYA_MTYPES_H

// Basic declarations shared by every header of the stand-in host SDK.

// Marks the plug-in's three exports: initializePlugin, uninitializePlugin and
// the MApiVersion text. The host finds them by these unmangled names.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

// Creators registered by plug-ins: each returns a new object made with the
// language's allocation, which the host deletes when it is done with it.
typedef void *(*MCreatorFunction)();

// The API version this host implements: plug-ins must declare the same one
// (MApiVersion) unless the host program is told otherwise.
#define MAYA_API_VERSION 600

#endif
