// Compiling and linking a GL program from vertex and fragment sources.
#pragma once

namespace qs {

// The program's GL name, 0 on failure (the driver's message is logged).
unsigned LinkProgram(const char* vertexSource, const char* fragmentSource);

}  // namespace qs
