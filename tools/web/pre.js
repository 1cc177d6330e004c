// SDL's sound calls its callback through dynCall, which this emscripten leaves out unless asked
// for in a way the build's command line mangles: the same thing, from the function table.
function dynCall(sig, ptr, args) { return wasmTable.get(ptr).apply(null, args || []); }
