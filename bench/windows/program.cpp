// The whole program, announcing when its dashboard lists the recent quotations.
#include "announce.h"
#include "shell/run.h"

int main() {
  lib::run(
      [](WebKitWebView* view) { announce_when(view, "document.querySelector('#dash-recent [data-id]')"); });
}
