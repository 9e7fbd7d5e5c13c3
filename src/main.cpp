/*
 * Hands control to `lib::run` and exits with 0 once it returns.
 */
#include "shell/run.h"

int main() {
  lib::run();
}
