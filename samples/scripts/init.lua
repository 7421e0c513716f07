-- loads the AI scripts
require('ai/patrol')
