// placeholder so the layer builds until its first source lands
