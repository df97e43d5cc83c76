// The licence texts printed by "warranty" and "distribution".
#pragma once

void print_warranty();
void print_distribution();
