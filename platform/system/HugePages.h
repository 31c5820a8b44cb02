#pragma once
// Large pixel memory in huge pages: each first touch of a small page costs a fault, and a
// picture of 12 megapixels has thousands of them; walking a picture down its columns, a row
// apart, misses the address cache at nearly every row with small pages.
#include <cstddef>

// Asks the kernel to back the whole 2 MB pages inside Block with huge pages; blocks under 4 MB
// are left alone. Pages the heap has touched before are gathered into huge ones now where the
// kernel can. Never fails: a kernel that refuses keeps small pages.
void PreferHugePages(void* Block, std::size_t Bytes);
