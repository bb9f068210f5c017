// Lets a test executable link while its library has no tests of its own yet.
