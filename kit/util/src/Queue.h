// Queue operations the library uses internally.
#pragma once

namespace lf {

// Empties the queue of every program (read index -1, write index 0).
void EmptyQueue();

}  // namespace lf
