#pragma once
// Stands in for the GL loader when the renderer is compiled against the GLES 3.0 header
// alone: any call or constant the phone's GL lacks then fails to compile.
#include <GLES3/gl3.h>
