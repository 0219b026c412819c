#pragma once

// qpdf's headers, made readable for clang 14. It rejects the std::vector of an incomplete type in a private class of
// JSON.hh, which only the library itself ever makes, so that one member is declared as a list.
#ifdef __clang__
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#define vector list
#include <qpdf/JSON.hh>
#undef vector
#endif

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFNumberTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
