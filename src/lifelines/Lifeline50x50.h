#pragma once
// The 50:50 joker's rule object: removes two wrong answers of the running question.
#include "round/GameFormat.h"

namespace zv {

class Lifeline50x50 : public Lifeline {
public:
};

}  // namespace zv
