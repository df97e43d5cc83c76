#include "search/search.h"

int64_t nodes = 0;
int64_t qnodes = 0;
