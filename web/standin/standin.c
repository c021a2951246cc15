// A few lines that stand in for the game while the page and its browser test are built: it
// opens a WebGL 2 context on the page's canvas, prints its arguments and the file the page
// put in its file system, draws a few frames and ends. It prints no summary line, so every
// check of the game in web/browser-test.mjs must fail against it.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <GLES3/gl3.h>
#include <stdio.h>
#include <string.h>

static int frames_left = 30;

static void frame(void) {
  glClearColor(0.1f, 0.3f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (--frames_left == 0) {
    puts("standin: done");
    emscripten_cancel_main_loop();
    emscripten_force_exit(0);
  }
}

int main(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) printf("standin: argument %d: %s\n", i, argv[i]);
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcmp(argv[i], "--script") != 0) continue;
    FILE* script = fopen(argv[i + 1], "r");
    char line[200] = "";
    if (script && fgets(line, sizeof line, script)) printf("standin: script opens with: %s", line);
    else printf("standin: cannot read %s\n", argv[i + 1]);
    if (script) fclose(script);
  }
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0) {
    printf("standin: no WebGL 2 context (%d)\n", (int)context);
    return 1;
  }
  emscripten_webgl_make_context_current(context);
  printf("standin: WebGL 2 ready: %s\n", (const char*)glGetString(GL_VERSION));
  emscripten_set_main_loop(frame, 0, 0);
  return 0;
}
