// Exact expected line wins and scatter chances of the reel tables.
#pragma once
