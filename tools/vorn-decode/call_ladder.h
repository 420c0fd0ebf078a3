// vorn-decode --ladder FILE...: each call as a ladder in 80 columns: a header
// with controller, call reference, direction, parties, result and cause,
// then one line per signalling message with its time, an arrow from the
// side that sent it (the adapter on the left, the network on the right), its
// name and its facts.
#pragma once

// Prints the ladders of the calls of the files named in argv (those the call
// filters choose) on standard output. Returns the process exit code.
int RunCallLadder(int argc, char** argv);
