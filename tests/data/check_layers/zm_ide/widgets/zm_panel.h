// A panel of the development environment, above the small controls.
