#pragma once
// Linked into a program, ends it (exit code 0) right after the first paint of
// a top-level window has been delivered. Used to time start-up to the first
// painted frame as a whole process.
