#pragma once

// How the lines of a text end. Any value outside 0..3 means no line break type (empty delimiter).
enum class LineBreakType : int {
    Lf = 0,     // "\n"
    CrLf = 1,   // "\r\n"
    Cr = 2,     // "\r"
    Native = 3, // the platform's line break: "\r\n" on Windows, "\n" elsewhere
};
