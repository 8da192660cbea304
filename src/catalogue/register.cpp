#include "catalogue/register.h"

namespace catalogue {

void registerCatalogueScreens(kit::ScreenRegistry& registry) {
  (void)registry;
}

}  // namespace catalogue
