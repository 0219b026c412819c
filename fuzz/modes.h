#pragma once

#include "support/export.h"

namespace qd::test {

// Plain, tagged, PDF/A-1 or tagged PDF/A-3. The input's size chooses, so that seeds stay ordinary files.
inline Request RequestInMode(size_t inputSize) {
    Request request;
    request.pdfa = inputSize / 2 % 2 != 0;
    if (inputSize % 2 != 0) {
        request.structure = R"({
            "sections": [{"first": 1, "last": 9}],
            "tables": [{"id": 1, "rows": 2, "columns": 1}],
            "cells": [{"table": 1, "first": 5, "last": 5, "header": true}, {"table": 1, "first": 6, "last": 7}],
            "objects": [{"id": 1, "kind": 32768}, {"id": 2, "kind": 32775}, {"id": 3, "kind": 32792}]})";
    }
    return request;
}

}  // namespace qd::test
