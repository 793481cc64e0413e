// In the browser, WebGL 2 is OpenGL ES 3.0 with its functions linked directly: no loader.
#pragma once

#include <GLES3/gl3.h>
