// marbin2's unit tests once more, against the plain walk.
#define MARBIN2_PLAIN_WALK
#include "marbin2_test.cpp"
