#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
  CLI::App app{"orbwander: roll the marble, collect every target, reshape the terrain"};
  app.set_version_flag("--version", std::string("orbwander ") + ORBWANDER_VERSION);
  CLI11_PARSE(app, argc, argv);
  std::cout << "orbwander " << ORBWANDER_VERSION << "\n";
  return 0;
}
