#include "engine/ui/button.h"
