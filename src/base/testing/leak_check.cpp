// Leaks two blocks and exits, for the check of scripts/lsan.supp in the sanitizer build: one block that
// fontconfig allocates (a library outside the project, whose leaks the file suppresses) and one that
// our own code allocates (which must still be reported).
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

void* volatile g_kept = nullptr;

// Our own leak: the block is dropped on purpose.
[[gnu::noinline]] void leakOwnBlock() {
  g_kept = new char[192];
  std::memset(g_kept, 1, 192);
  g_kept = nullptr;
}

// A block fontconfig allocates, dropped in the same way (loaded at run time: no headers needed).
[[gnu::noinline]] bool leakFontconfigBlock() {
  void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW);
  if (!library) return false;
  auto create = reinterpret_cast<void* (*)()>(::dlsym(library, "FcPatternCreate"));
  if (!create) return false;
  g_kept = create();
  g_kept = nullptr;
  return true;
}

}  // namespace

int main() {
  if (!leakFontconfigBlock()) {
    std::fputs("leak_check: cannot load fontconfig\n", stderr);
    return 2;
  }
  leakOwnBlock();
  return 0;
}
