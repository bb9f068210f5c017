// Registration of the front end's mode procs with the object factory.
#pragma once

/// The mode roots (one class behind eleven keys) and the campaign loading mode's main proc.
void RegisterFrontEndProcCreators();
