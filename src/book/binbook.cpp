#include "book/binbook.h"

uint32_t book_learn_hash = 0;
