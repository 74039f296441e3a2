#pragma once

// `starfall save ...` and `starfall author ...`; argv[0] is "save" or "author".
int RunSaveCommand(int argc, char** argv);
int RunAuthorCommand(int argc, char** argv);
