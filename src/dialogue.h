// The interval dialogue: two dates in, their interval and the dates moved
// five days out, again and again until Escape.
#pragma once

// Runs the dialogue on the standard streams and gives the exit status: 0,
// or 1 when output could not be written or input could not be read.
int run_dialogue();
