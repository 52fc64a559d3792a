#include "e2e/WindowFixture.h"
