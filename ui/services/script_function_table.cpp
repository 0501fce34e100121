// The argument descriptors of the application script functions 1 to 102:
// fewest and most regular arguments and the mask of each argument (see
// script_bridge.h for the mask bits). Function 63 takes no arguments.

#include "ui/services/script_bridge.h"

ScriptFunction scriptFunctions[SCRIPT_FUNCTION_COUNT + 1] = {
    {}, // there is no function 0
    {1, 1, 0, nullptr, {0xf}}, // 1
    {2, 2, 0, nullptr, {0xf, 0x41f}}, // 2
    {2, 2, 0, nullptr, {0xf, 0x1f}}, // 3
    {3, 4, 0, nullptr, {0x20f, 0x20f, 0x20f, 0x21f}}, // 4
    {1, 1, 0, nullptr, {0x210}}, // 5
    {4, 4, 0, nullptr, {0x20f, 0x20f, 0x20f, 0x21f}}, // 6
    {2, 2, 0, nullptr, {0x20f, 0x20f}}, // 7
    {1, 1, 0, nullptr, {0x20f}}, // 8
    {1, 2, 0, nullptr, {0x210, 0x20f}}, // 9
    {1, 1, 0, nullptr, {0xf}}, // 10
    {3, 3, 0, nullptr, {0x20f, 0xf, 0x41f}}, // 11
    {3, 3, 0, nullptr, {0xf, 0xf, 0x1f}}, // 12
    {1, 1, 0, nullptr, {0x10}}, // 13
    {1, 1, 0, nullptr, {0x1f}}, // 14
    {1, 2, 0, nullptr, {0x1f, 0x20f}}, // 15
    {3, 7, 0, nullptr, {0x20f, 0xf, 0x440, 0xf, 0xf, 0xf, 0x20f}}, // 16
    {1, 1, 0, nullptr, {0x10}}, // 17
    {2, 2, 0, nullptr, {0x1f, 0x20f}}, // 18
    {1, 1, 0, nullptr, {0x1f}}, // 19
    {2, 2, 0, nullptr, {0x1f, 0xf}}, // 20
    {1, 1, 0, nullptr, {0xf}}, // 21
    {3, 3, 0, nullptr, {0x1f, 0x20f, 0x1f}}, // 22
    {1, 1, 0, nullptr, {0xf}}, // 23
    {1, 1, 0, nullptr, {0xf}}, // 24
    {1, 1, 0, nullptr, {0x21f}}, // 25
    {2, 2, 0, nullptr, {0x21f, 0x20f}}, // 26
    {2, 2, 0, nullptr, {0x20f, 0x20f}}, // 27
    {3, 3, 0, nullptr, {0x20f, 0xf, 0x20f}}, // 28
    {1, 2, 0, nullptr, {0x20f, 0xf}}, // 29
    {2, 3, 0, nullptr, {0x210, 0x10, 0x20f}}, // 30
    {3, 3, 0, nullptr, {0x210, 0x210, 0x610}}, // 31
    {1, 2, 0, nullptr, {0x210, 0x21f}}, // 32
    {2, 3, 0, nullptr, {0xf, 0x20f, 0x0}}, // 33
    {1, 1, 0, nullptr, {0xf}}, // 34
    {2, 2, 0, nullptr, {0x20f, 0xf}}, // 35
    {2, 2, 0, nullptr, {0x20f, 0xf}}, // 36
    {1, 3, 0, nullptr, {0x20f, 0x20f, 0x20f}}, // 37
    {1, 1, 0, nullptr, {0x20f}}, // 38
    {1, 2, 0, nullptr, {0x20f, 0x20f}}, // 39
    {1, 2, 0, nullptr, {0x20f, 0x20f}}, // 40
    {1, 1, 0, nullptr, {0x240}}, // 41
    {1, 1, 0, nullptr, {0x240}}, // 42
    {5, 5, 0, nullptr, {0x20f, 0x20f, 0x40, 0x240, 0xf}}, // 43
    {6, 6, 0, nullptr, {0x20f, 0x20f, 0x20f, 0x40, 0x80f, 0xf}}, // 44
    {2, 2, 0, nullptr, {0x210, 0xf}}, // 45
    {1, 2, 0, nullptr, {0x21f, 0xf}}, // 46
    {0, 0, 0, nullptr, {}}, // 47
    {1, 1, 0, nullptr, {0x21f}}, // 48
    {2, 3, 0, nullptr, {0x21f, 0xf, 0x0}}, // 49
    {2, 2, 0, nullptr, {0x21f, 0xf}}, // 50
    {3, 3, 0, nullptr, {0x21f, 0xf, 0xf}}, // 51
    {2, 2, 0, nullptr, {0x1f, 0x20f}}, // 52
    {1, 1, 0, nullptr, {0x210}}, // 53
    {4, 4, 0, nullptr, {0x20f, 0x20f, 0x20f, 0x20f}}, // 54
    {3, 3, 0, nullptr, {0x20f, 0x20f, 0x20f}}, // 55
    {2, 3, 0, nullptr, {0x20f, 0x210, 0xf}}, // 56
    {1, 1, 0, nullptr, {0x20f}}, // 57
    {1, 1, 0, nullptr, {0x10}}, // 58
    {2, 2, 0, nullptr, {0x1f, 0x20f}}, // 59
    {0, 0, 0, nullptr, {}}, // 60
    {3, 3, 0, nullptr, {0x10, 0xf, 0x410}}, // 61
    {1, 1, 0, nullptr, {0xf}}, // 62
    {0, 0, 0, nullptr, {}}, // 63
    {2, 2, 0, nullptr, {0x28f, 0x20f}}, // 64
    {2, 2, 0, nullptr, {0x20f, 0x20f}}, // 65
    {0, 2, 0, nullptr, {0x20f, 0x10}}, // 66
    {2, 3, 0, nullptr, {0xf, 0xf, 0x10}}, // 67
    {0, 0, 0, nullptr, {}}, // 68
    {0, 0, 0, nullptr, {}}, // 69
    {1, 1, 0, nullptr, {0x20f}}, // 70
    {2, 2, 0, nullptr, {0x28f, 0x20f}}, // 71
    {4, 4, 0, nullptr, {0x10, 0x10, 0x10, 0x10}}, // 72
    {1, 4, 0, nullptr, {0x10, 0x10, 0x10, 0x10}}, // 73
    {2, 5, 0, nullptr, {0x10, 0x10, 0x20f, 0x10, 0x10}}, // 74
    {3, 3, 0, nullptr, {0x20f, 0x20f, 0x1f}}, // 75
    {1, 1, 0, nullptr, {0x240}}, // 76
    {0, 0, 0, nullptr, {}}, // 77
    {1, 2, 0, nullptr, {0x20f, 0x10}}, // 78
    {1, 3, 0, nullptr, {0x20f, 0xf, 0x20f}}, // 79
    {0, 0, 0, nullptr, {}}, // 80
    {1, 1, 0, nullptr, {0x20f}}, // 81
    {1, 1, 0, nullptr, {0x20f}}, // 82
    {1, 1, 0, nullptr, {0x20f}}, // 83
    {1, 1, 0, nullptr, {0x60f}}, // 84
    {1, 1, 0, nullptr, {0xf}}, // 85
    {0, 0, 0, nullptr, {}}, // 86
    {2, 2, 0, nullptr, {0x20f, 0x20f}}, // 87
    {1, 1, 0, nullptr, {0x20f}}, // 88
    {1, 1, 0, nullptr, {0x20f}}, // 89
    {1, 1, 0, nullptr, {0xf}}, // 90
    {1, 1, 0, nullptr, {0x20f}}, // 91
    {1, 1, 0, nullptr, {0x20f}}, // 92
    {0, 0, 0, nullptr, {}}, // 93
    {1, 1, 0, nullptr, {0x80}}, // 94
    {2, 2, 0, nullptr, {0x20f, 0x10}}, // 95
    {1, 1, 0, nullptr, {0x20f}}, // 96
    {1, 1, 0, nullptr, {0xf}}, // 97
    {1, 1, 0, nullptr, {0xf}}, // 98
    {1, 1, 0, nullptr, {0x20f}}, // 99
    {1, 1, 0, nullptr, {0x20f}}, // 100
    {2, 2, 0, nullptr, {0x1f, 0x20f}}, // 101
    {2, 2, 0, nullptr, {0x1f, 0xf}}, // 102
};
