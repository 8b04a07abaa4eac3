#pragma once
// Helpers shared by the effect engine tests.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "data/KovParser.h"
#include "fx/Vectors.h"

inline void PrintTo(const TVector3& v, std::ostream* os) {
    *os << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
}

// The first top-level tag of an XML text; the parser keeps it alive.
inline const TKovXMLTag& FirstTag(TKovParser& parser, const std::string& xml) {
    parser.LoadFromText(xml);
    const TKovXMLTag* tag = parser.TagAt(0);
    if (!tag) throw std::runtime_error("test XML has no tags");
    return *tag;
}

// Runs body, expecting an exception whose text contains part.
template <class F>
void ExpectErrorContaining(F&& body, const std::string& part) {
    try {
        body();
        ADD_FAILURE() << "no error; expected one containing: " << part;
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
            << "error: " << e.what() << "\nexpected to contain: " << part;
    }
}

#define EXPECT_VECT_NEAR(actual, x, y, z, tolerance) \
    do {                                             \
        TVector3 v_ = (actual);                      \
        EXPECT_NEAR(v_.X, (x), (tolerance));         \
        EXPECT_NEAR(v_.Y, (y), (tolerance));         \
        EXPECT_NEAR(v_.Z, (z), (tolerance));         \
    } while (0)
