// The shared support of every test. Include this header, or the one header of the part you use;
// yx_test() links the library (yx_test_support) into every test executable.
//
//   files.h    read_file, write_file, crlf, strip_cr, lines_of: whole files and text lines.
//   scratch.h  ScratchDir: a fresh directory for one test, removed at its end (read-only files
//              too); ScopedCwd, ScopedEnv: the working directory or a variable for a scope.
//   run.h      run(Program): a program started with an argument vector, environment, standard
//              input, working directory and a deadline, its output and status collected; Child:
//              the same program driven step by step (replies, keys on a pseudo-terminal,
//              waiting for what it shows). require_tool: outside tools that tests need.
//   golden.h   expect_golden, expect_golden_file, expect_golden_picture: results compared with
//              the expected files kept in the tests' folders; YX_UPDATE_GOLDEN=1 rewrites them
//              from what the program does now (look at the new files before committing).
//   picture.h  read_png, first_difference, same_below: PNG snapshots as RGB pixels.
//
// Every program a test starts goes through run.h: it runs in a session of its own (no
// controlling terminal unless a pseudo-terminal is asked for), without the YX_ settings of the
// test's own environment unless given, and is killed, with a test failure, at its deadline.
#pragma once

#include "tests/support/files.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"
