#include "Par.h"
