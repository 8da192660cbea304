#pragma once

#include "ui/view_controller.h"

// The screens of other folders that the order screens open.
namespace food::links {

// The member's delivery addresses.
ui::ViewControllerPtr addressList();

}  // namespace food::links
