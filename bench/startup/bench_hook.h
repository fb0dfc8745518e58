#pragma once
// Linked into a benchmark copy of a program (never into the program itself),
// waits for the first painted frame of a top-level window, then does what
// QORVEL_BENCH_HOOK says and ends the process:
//   (unset)      end at once (exit code 0): start-up to the first frame is
//                timed as a whole process;
//   report       print the resident set at the first frame, then the time of
//                Tile, Cascade and Close all (the menu's own actions) and the
//                resident set after Close all;
//   keys         press Down/Up, Page Down/Up and Ctrl+Page Down/Up in the
//                first and in the second window in turn, each time from the
//                key event to the end of the frame it caused; print medians;
//   exit         choose Exit and print the time from there to the process's
//                last exit handler (the settings file is written on the way);
//   tile, cascade, close_all
//                the steps of report up to that one, only it timed (and the
//                only work inside CountedStep, which an instruction counter
//                can be told to count alone: callgrind --toggle-collect).
