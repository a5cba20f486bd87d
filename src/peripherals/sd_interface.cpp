#include "peripherals/sd_interface.h"

namespace morvix {

uint8_t sdPortRead(Machine&, uint8_t) { return 0; }
void sdPortWrite(Machine&, uint8_t) {}
void sdReloadImage(Machine&) {}

}  // namespace morvix
