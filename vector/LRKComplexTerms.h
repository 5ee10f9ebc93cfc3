#pragma once

// Operands of a sum of split-complex products accumulated in one pass (vLRK's
// complexMultiplyAccumulateTermsF32 and complexMultiplyAccumulate2TermsF32).

// acc += a*b
struct LRKComplexTerm
{
    const float* aRe;
    const float* aIm;
    const float* bRe;
    const float* bIm;
};

// acc1 += x1*h, acc2 += x2*h
struct LRKComplexPairTerm
{
    const float* x1Re;
    const float* x1Im;
    const float* x2Re;
    const float* x2Im;
    const float* hRe;
    const float* hIm;
};
