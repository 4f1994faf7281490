// The entry rule checked against a reference model, for the fuzz target and
// for the corpus regression run of the ordinary tests.
//
// The first byte of an input chooses how the rest is served: its low four
// bits the bytes per read (0: as many as fit), its high four bits the size of
// the input buffer. The rest is read answer after answer until the input
// ends, and every answer is compared with the model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Empty when every answer agreed with the model; otherwise what differed.
std::string check_read_number(const std::uint8_t* data, std::size_t size);
